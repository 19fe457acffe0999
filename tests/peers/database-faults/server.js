// A Realtime Database REST peer for what the plain peer lacks. It stands in front of the database
// peer and adds:
//   - the rules of database.rules.json, with ID tokens checked against the Auth emulator;
//   - ETags on reads and conditional writes (if-match, 412 with the current value);
//   - faults on demand: an expired-token answer, a status code, a delay, a conflicting write.
// Each test names its own scenario with the ns query parameter; its data lives under a prefix of
// its own, its faults are queued with POST /_control/<ns> and what it sent is read back with
// GET /_control/<ns>.
'use strict';
const http = require('http');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const PORT = Number(process.env.DATABASE_FAULTS_PORT || 19400);
const STORE_PORT = Number(process.env.DATABASE_PORT || 19555);
const AUTH_PORT = Number(process.env.AUTH_EMULATOR_PORT || 19099);
const RULES = JSON.parse(
  fs.readFileSync(path.join(__dirname, '..', '..', '..', 'database.rules.json'), 'utf8')).rules;

const scenarios = new Map();
function scenario(name) {
  if (!scenarios.has(name)) scenarios.set(name, { faults: [], requests: [] });
  return scenarios.get(name);
}

function send(res, status, body, headers = {}) {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  res.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  res.end(text);
}

function forward(method, storePath, body) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: STORE_PORT, method, path: storePath,
                               headers: { 'Content-Type': 'application/json' } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

// The uid of a token the Auth emulator knows and that has not expired; null otherwise.
const checkedTokens = new Map();
async function verify(token) {
  if (!token) return { auth: null };
  const parts = token.split('.');
  let claims;
  try {
    claims = JSON.parse(Buffer.from(parts[1], 'base64url').toString());
  } catch (e) {
    return { error: 'Could not parse auth token.' };
  }
  if (typeof claims.exp === 'number' && claims.exp * 1000 < Date.now())
    return { error: 'Auth token is expired' };
  if (checkedTokens.has(token)) return { auth: checkedTokens.get(token) };
  const answer = await new Promise((resolve) => {
    const body = JSON.stringify({ idToken: token });
    const req = http.request({ host: '127.0.0.1', port: AUTH_PORT, method: 'POST',
                               path: '/identitytoolkit.googleapis.com/v1/accounts:lookup?key=peer',
                               headers: { 'Content-Type': 'application/json' } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, text: Buffer.concat(chunks).toString() }));
    });
    req.on('error', () => resolve({ status: 0, text: '' }));
    req.end(body);
  });
  if (answer.status !== 200) return { error: 'Could not parse auth token.' };
  const users = JSON.parse(answer.text).users || [];
  if (!users.length || users[0].localId !== (claims.user_id || claims.sub))
    return { error: 'Could not parse auth token.' };
  const auth = { uid: users[0].localId, token: claims };
  checkedTokens.set(token, auth);
  return { auth };
}

// Whether the rules grant the kind (".read" or ".write") on the path to auth; grants cascade down.
function allowed(kind, segments, auth) {
  let node = RULES;
  const vars = {};
  for (let depth = 0; ; ++depth) {
    if (node && typeof node[kind] === 'string') {
      const names = Object.keys(vars);
      // Our own rules file: its expressions are JavaScript over auth and the captured keys.
      const rule = new Function('auth', ...names, `return (${node[kind]});`);
      if (rule(auth, ...names.map((n) => vars[n]))) return true;
    } else if (node && node[kind] === true) {
      return true;
    }
    if (depth === segments.length || !node) return false;
    const key = segments[depth];
    if (node[key] !== undefined) {
      node = node[key];
    } else {
      const wildcard = Object.keys(node).find((k) => k.startsWith('$'));
      if (!wildcard) return false;
      vars[wildcard] = key;
      node = node[wildcard];
    }
  }
}

function etagOf(body) {
  return crypto.createHash('sha1').update(body).digest('base64');
}

const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, `http://127.0.0.1:${PORT}`);
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  await new Promise((r) => req.on('end', r));
  const body = Buffer.concat(chunks).toString();

  if (url.pathname.startsWith('/_control/')) {
    const s = scenario(decodeURIComponent(url.pathname.slice('/_control/'.length)));
    if (req.method === 'POST') {
      s.faults.push(...(JSON.parse(body || '{}').faults || []));
      return send(res, 200, { queued: s.faults.length });
    }
    if (req.method === 'DELETE') {
      s.faults = [];
      s.requests = [];
      return send(res, 200, {});
    }
    return send(res, 200, { requests: s.requests, faultsLeft: s.faults.length });
  }

  const name = url.searchParams.get('ns') || 'default';
  const s = scenario(name);
  if (!url.pathname.endsWith('.json')) return send(res, 404, { error: 'Not found' });
  const logical = decodeURIComponent(url.pathname.slice(1, -'.json'.length));
  const segments = logical ? logical.split('/') : [];
  const token = url.searchParams.get('auth') || '';
  const record = { method: req.method, path: logical,
                   token: token ? crypto.createHash('sha1').update(token).digest('hex').slice(0, 12) : '',
                   bytes: body.length, status: 0 };
  s.requests.push(record);
  const answer = (status, payload, headers) => {
    record.status = status;
    send(res, status, payload, headers);
  };

  const fault = s.faults.length ? s.faults.shift() : null;
  if (fault && fault.kind === 'delay') await new Promise((r) => setTimeout(r, fault.ms || 1000));
  if (fault && fault.kind === 'expired') return answer(401, { error: 'Auth token is expired' });
  if (fault && fault.kind === 'status')
    return answer(fault.status || 503, { error: fault.error || 'Service Unavailable' });

  const checked = await verify(token);
  if (checked.error) return answer(401, { error: checked.error });
  const kind = req.method === 'GET' ? '.read' : '.write';
  if (!allowed(kind, segments, checked.auth)) return answer(401, { error: 'Permission denied' });

  const storePath = `/faults/${encodeURIComponent(name)}/${logical}.json`;
  if (req.method !== 'GET' && req.method !== 'DELETE') {
    try {
      JSON.parse(body);
    } catch (e) {
      return answer(400, { error: 'Invalid data; couldn\'t parse JSON object, array, or value.' });
    }
  }
  try {
    const ifMatch = req.headers['if-match'];
    if (ifMatch !== undefined) {
      if (fault && fault.kind === 'conflict')
        await forward('PUT', storePath, JSON.stringify(fault.value === undefined ? 'changed' : fault.value));
      const current = await forward('GET', storePath);
      if (etagOf(current.body) !== ifMatch)
        return answer(412, current.body, { ETag: etagOf(current.body) });
    }
    const result = await forward(req.method, storePath, req.method === 'GET' ? undefined : body);
    const headers = req.headers['x-firebase-etag'] === 'true' ? { ETag: etagOf(result.body) } : {};
    return answer(result.status, result.body, headers);
  } catch (e) {
    return answer(502, { error: 'the database peer did not answer' });
  }
});

server.listen(PORT, '127.0.0.1', () => console.log(`database-faults peer on 127.0.0.1:${PORT}`));
