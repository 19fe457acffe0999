// The Google side of the sign-in tests. The account that signs in is the login_hint of the
// authorization request (each test uses its own), and a revoked grant can no longer be refreshed.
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
  if (code) accountOfCode.set(code, account(req.query.login_hint));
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
  if (who && response.body.refresh_token) accountOfGrant.set(response.body.refresh_token, who);
  accountOfCode.delete(body.code);
});

server.service.on('beforeRevoke', (_response, req) => {
  const token = (req.body && req.body.token) || '';
  revoked.add(token);
});

await server.start(port, '127.0.0.1');
console.log(`google-oauth peer on 127.0.0.1:${port}, issuer ${server.issuer.url}`);
