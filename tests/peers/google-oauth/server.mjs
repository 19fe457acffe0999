// The Google side of the sign-in tests. The account that signs in is the login_hint of the
// authorization request (each test uses its own), and a revoked grant can no longer be refreshed.
// An account whose name begins with "declines" turns the sign-in down in the browser
// (access_denied); one beginning with "refused" gets a code the token endpoint will not take.
import { OAuth2Server } from 'oauth2-mock-server';

const port = Number(process.env.GOOGLE_OAUTH_PORT || 19080);
const server = new OAuth2Server();
await server.issuer.keys.generate('RS256');

const accountOfCode = new Map();
const accountOfGrant = new Map();
const revoked = new Set();

function account(hint) {
  const name = hint || 'someone';
  const email = name.includes('@') ? name : `${name}@example.test`;
  const local = email.split('@')[0];
  return {
    sub: `google-${local}`,
    email,
    email_verified: true,
    name: `Test ${local}`,
    given_name: 'Test',
    family_name: local,
  };
}

server.service.on('beforeAuthorizeRedirect', (redirect, req) => {
  const code = redirect.url.searchParams.get('code');
  const who = account(req.query.login_hint);
  if (who.email.startsWith('declines')) {
    redirect.url.searchParams.delete('code');
    redirect.url.searchParams.set('error', 'access_denied');
    return;
  }
  if (code) accountOfCode.set(code, who);
});

server.service.on('beforeTokenSigning', (token, req) => {
  const body = req.body || {};
  const who = body.grant_type === 'refresh_token'
    ? accountOfGrant.get(body.refresh_token)
    : accountOfCode.get(body.code);
  if (who) Object.assign(token.payload, who);
});

server.service.on('beforeResponse', (response, req) => {
  const body = req.body || {};
  if (body.grant_type === 'refresh_token') {
    if (revoked.has(body.refresh_token) || !accountOfGrant.has(body.refresh_token)) {
      response.statusCode = 400;
      response.body = { error: 'invalid_grant', error_description: 'Token has been expired or revoked.' };
      return;
    }
    // Google keeps the same grant on a refresh.
    response.body.refresh_token = body.refresh_token;
    return;
  }
  const who = accountOfCode.get(body.code);
  if (who && who.email.startsWith('refused')) {
    accountOfCode.delete(body.code);
    response.statusCode = 400;
    response.body = { error: 'invalid_grant', error_description: 'Bad Request' };
    return;
  }
  if (who && response.body.refresh_token) accountOfGrant.set(response.body.refresh_token, who);
  accountOfCode.delete(body.code);
});

// A revocation comes as a form (token=...), which the mock does not parse on this route: the body
// is read here. The answer goes out at once, so a client sees the revocation a moment later.
server.service.on('beforeRevoke', (_response, req) => {
  if (req.body && req.body.token) {
    revoked.add(req.body.token);
    return;
  }
  let body = '';
  req.setEncoding('utf8');
  req.on('data', (chunk) => { body += chunk; });
  req.on('end', () => {
    const token = new URLSearchParams(body).get('token');
    if (token) revoked.add(token);
  });
});

await server.start(port, '127.0.0.1');
console.log(`google-oauth peer on 127.0.0.1:${port}, issuer ${server.issuer.url}`);
