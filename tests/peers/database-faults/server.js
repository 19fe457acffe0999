// A Realtime Database REST peer for what the plain peer lacks:
//   - the rules of database.rules.json, with ID tokens checked against the Auth emulator;
//   - ETags on reads and conditional writes (if-match, 412 with the current value);
//   - values of many megabytes (the plain peer drops them);
//   - faults on demand: an expired-token answer, a status code, a delay, a conflicting write.
// Each test names its own scenario with the ns query parameter: its data is a tree of its own, its
// faults are queued with POST /_control/<ns>, and what it sent is read back with GET /_control/<ns>
// (GET /_data/<ns>/<path> reads its data without rules).
'use strict';
const http = require('http');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const PORT = Number(process.env.DATABASE_FAULTS_PORT || 19400);
const AUTH_PORT = Number(process.env.AUTH_EMULATOR_PORT || 19099);
const RULES = JSON.parse(
  fs.readFileSync(path.join(__dirname, '..', '..', '..', 'database.rules.json'), 'utf8')).rules;

const scenarios = new Map();
function scenario(name) {
  if (!scenarios.has(name)) scenarios.set(name, { faults: [], requests: [], data: null });
  return scenarios.get(name);
}

// The database's way with values: null members and empty objects are not stored.
function clean(value) {
  if (value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) {
    const list = value.map(clean).filter((v) => v !== null);
    return list.length ? list : null;
  }
  const out = {};
  for (const [key, child] of Object.entries(value)) {
    const kept = clean(child);
    if (kept !== null) out[key] = kept;
  }
  return Object.keys(out).length ? out : null;
}

function read(s, segments) {
  let node = s.data;
  for (const key of segments) {
    if (node === null || typeof node !== 'object' || !(key in node)) return null;
    node = node[key];
  }
  return node;
}

function write(s, segments, value) {
  if (!segments.length) {
    s.data = clean(value);
    return;
  }
  if (s.data === null || typeof s.data !== 'object') s.data = {};
  let node = s.data;
  for (const key of segments.slice(0, -1)) {
    if (node[key] === null || typeof node[key] !== 'object') node[key] = {};
    node = node[key];
  }
  const last = segments[segments.length - 1];
  const kept = clean(value);
  if (kept === null) delete node[last];
  else node[last] = kept;
  s.data = clean(s.data);
}

function text(value) {
  return value === null || value === undefined ? 'null' : JSON.stringify(value);
}

function send(res, status, body, headers = {}) {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  res.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  res.end(text);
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

  if (url.pathname.startsWith('/_data/')) {
    const rest = decodeURIComponent(url.pathname.slice('/_data/'.length)).replace(/\.json$/, '');
    const [name, ...segments] = rest.split('/').filter((k) => k.length);
    return send(res, 200, text(read(scenario(name), segments)));
  }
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

  let value;
  if (req.method === 'PUT' || req.method === 'PATCH') {
    try {
      value = JSON.parse(body);
    } catch (e) {
      return answer(400, { error: 'Invalid data; couldn\'t parse JSON object, array, or value.' });
    }
  }
  const current = () => text(read(s, segments));
  if (req.headers['if-match'] !== undefined) {
    if (fault && fault.kind === 'conflict')
      write(s, segments, fault.value === undefined ? 'changed' : fault.value);
    const now = current();
    if (etagOf(now) !== req.headers['if-match']) return answer(412, now, { ETag: etagOf(now) });
  }
  if (req.method === 'PUT') {
    write(s, segments, value);
    return answer(200, body);
  }
  if (req.method === 'PATCH') {
    for (const [key, child] of Object.entries(value || {})) write(s, [...segments, ...key.split('/')], child);
    return answer(200, body);
  }
  if (req.method === 'DELETE') {
    write(s, segments, null);
    return answer(200, 'null');
  }
  const now = current();
  return answer(200, now, req.headers['x-firebase-etag'] === 'true' ? { ETag: etagOf(now) } : {});
});

server.listen(PORT, '127.0.0.1', () => console.log(`database-faults peer on 127.0.0.1:${PORT}`));
