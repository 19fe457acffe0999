// A Realtime Database REST peer for what the plain peer lacks:
//   - the rules of database.rules.json, with ID tokens checked against the Auth emulator;
//   - ETags on reads and conditional writes (if-match, 412 with the current value);
//   - values of many megabytes (the plain peer drops them);
//   - faults on demand: an expired-token answer, a status code, a delay, a conflicting write.
// Each test names its own scenario with the ns query parameter: its data is a tree of its own, its
// faults are queued with POST /_control/<ns>, and what it sent is read back with GET /_control/<ns>
// (GET /_data/<ns>/<path> reads its data without rules, PUT /_data/<ns>/<path> writes it without
// them, so a test can put a node that the rules would refuse).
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

function read(tree, segments) {
  let node = tree;
  for (const key of segments) {
    if (node === null || typeof node !== 'object' || !(key in node)) return null;
    node = node[key];
  }
  return node;
}

// The tree after value is written at segments. Only the nodes on the path are copied, the rest is
// shared: a write of many megabytes is checked against the rules before it replaces the tree.
function written(tree, segments, value) {
  if (!segments.length) return clean(value);
  const [key, ...rest] = segments;
  const base = tree !== null && typeof tree === 'object' ? tree : {};
  const copy = Array.isArray(base) ? base.slice() : { ...base };
  const child = written(key in copy ? copy[key] : null, rest, value);
  if (child === null) delete copy[key];
  else copy[key] = child;
  // The children are clean already: only this level can have become empty.
  if (Array.isArray(copy)) {
    const list = copy.filter((v) => v !== null && v !== undefined);
    return list.length ? list : null;
  }
  return Object.keys(copy).length ? copy : null;
}

function write(s, segments, value) {
  s.data = written(s.data, segments, value);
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

// The rules' expressions are JavaScript here (their operators and methods are named alike). Each is
// compiled once, with the keys captured above its place in the rules as parameters: a large
// journal meets the same few rules many thousand times.
const compiled = new WeakMap();
function evaluate(node, kind, vars, context) {
  if (!compiled.has(node)) compiled.set(node, {});
  const cache = compiled.get(node);
  if (!cache[kind]) {
    const names = Object.keys(vars);
    const rule = new Function('auth', 'newData', 'data', 'root', 'now', ...names,
                              `return (${node[kind]});`);
    cache[kind] = { rule, names };
  }
  const { rule, names } = cache[kind];
  try {
    return rule(context.auth, context.newData, context.data, context.root, Date.now(),
                ...names.map((n) => vars[n])) === true;
  } catch (e) {
    // As the service: a rule that fails to evaluate refuses.
    return false;
  }
}

// The rules below node for key: its own child, else the wildcard, which captures the key.
function descend(node, key, vars) {
  if (!node || typeof node !== 'object') return [null, vars];
  if (node[key] !== undefined && !key.startsWith('.')) return [node[key], vars];
  const wildcard = Object.keys(node).find((k) => k.startsWith('$'));
  if (!wildcard) return [null, vars];
  return [node[wildcard], { ...vars, [wildcard]: key }];
}

// Whether the rules grant the kind (".read" or ".write") on the path to auth; grants cascade down.
function allowed(kind, segments, auth) {
  let node = RULES;
  let vars = {};
  for (let depth = 0; ; ++depth) {
    if (node && typeof node[kind] === 'string') {
      if (evaluate(node, kind, vars, { auth })) return true;
    } else if (node && node[kind] === true) {
      return true;
    }
    if (depth === segments.length || !node) return false;
    [node, vars] = descend(node, segments[depth], vars);
  }
}

// A node's value as the rules see it: newData (after the write), data (before it) and root.
class RuleSnapshot {
  constructor(value, parent = null) {
    this.value = value === undefined ? null : value;
    this.up = parent;
  }
  val() { return this.value; }
  exists() { return this.value !== null; }
  child(childPath) {
    let node = this;
    for (const key of String(childPath).split('/').filter((k) => k.length)) {
      const v = node.value;
      node = new RuleSnapshot(v !== null && typeof v === 'object' && key in v ? v[key] : null, node);
    }
    return node;
  }
  parent() { return this.up; }
  hasChild(childPath) { return this.child(childPath).exists(); }
  // Without names: whether the node has any children at all.
  hasChildren(names) {
    const v = this.value;
    if (v === null || typeof v !== 'object') return false;
    if (names === undefined) return Object.keys(v).length > 0;
    return names.every((n) => this.hasChild(n));
  }
  numChildren() {
    const v = this.value;
    return v !== null && typeof v === 'object' ? Object.keys(v).length : 0;
  }
  isString() { return typeof this.value === 'string'; }
  isNumber() { return typeof this.value === 'number'; }
  isBoolean() { return typeof this.value === 'boolean'; }
}

function snapshotAt(tree, segments) {
  let node = new RuleSnapshot(tree);
  for (const key of segments) node = node.child(key);
  return node;
}

// Whether the node's .validate rule holds; null values are not validated.
function valid(rules, vars, context) {
  if (!rules || !context.newData.exists()) return true;
  const rule = rules['.validate'];
  if (rule === undefined || rule === true) return true;
  if (rule === false) return false;
  return evaluate(rules, '.validate', vars, context);
}

// The .validate rules of every node a write at segments touches: those on the way down to it and
// those of each node under it, all against the tree as it is after the write.
function validWrite(segments, before, after, auth) {
  const root = new RuleSnapshot(before);
  let rules = RULES;
  let vars = {};
  for (let depth = 0; depth < segments.length; ++depth) {
    if (!rules) return true;
    const here = segments.slice(0, depth);
    const context = { auth, root, newData: snapshotAt(after, here), data: snapshotAt(before, here) };
    if (!valid(rules, vars, context)) return false;
    [rules, vars] = descend(rules, segments[depth], vars);
  }
  const walk = (node, nodeVars, newData, data) => {
    if (!node || !newData.exists()) return true;
    if (!valid(node, nodeVars, { auth, root, newData, data })) return false;
    const v = newData.val();
    if (typeof v !== 'object') return true;
    for (const key of Object.keys(v)) {
      const [below, belowVars] = descend(node, key, nodeVars);
      if (below && !walk(below, belowVars, newData.child(key), data.child(key))) return false;
    }
    return true;
  };
  return walk(rules, vars, snapshotAt(after, segments), snapshotAt(before, segments));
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
    const s = scenario(name);
    if (req.method === 'PUT') {
      try {
        write(s, segments, JSON.parse(body));
      } catch (e) {
        return send(res, 400, { error: 'Invalid data; couldn\'t parse JSON object, array, or value.' });
      }
      return send(res, 200, body);
    }
    return send(res, 200, text(read(s.data, segments)));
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
  // A body cut short: the length promises more than comes before the connection closes.
  if (fault && fault.kind === 'cut') {
    record.status = 200;
    res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': '4096' });
    res.write('{"ProfileData":[{"ProfileID":1,"Profi');
    return res.socket.destroy();
  }
  // An answer that is no JSON text, as a proxy in the way might send.
  if (fault && fault.kind === 'garbage') return answer(200, '<html>Bad gateway</html>');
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
  const current = () => text(read(s.data, segments));
  if (req.headers['if-match'] !== undefined) {
    if (fault && fault.kind === 'conflict')
      write(s, segments, fault.value === undefined ? 'changed' : fault.value);
    const now = current();
    if (etagOf(now) !== req.headers['if-match']) return answer(412, now, { ETag: etagOf(now) });
  }
  // The locations this request writes and the tree as it would be after it; the tree is taken
  // only when every .validate rule the write meets holds (the service answers a refusal as it
  // answers one of .write).
  let writes = null;
  if (req.method === 'PUT') writes = [[segments, value]];
  else if (req.method === 'DELETE') writes = [[segments, null]];
  else if (req.method === 'PATCH')
    writes = Object.entries(value || {}).map(([key, child]) => [[...segments, ...key.split('/')], child]);
  if (writes) {
    let after = s.data;
    for (const [at, child] of writes) after = written(after, at, child);
    for (const [at] of writes)
      if (!validWrite(at, s.data, after, checked.auth)) return answer(401, { error: 'Permission denied' });
    s.data = after;
    // Asked for, the answer names the node's new version, so the next write can be conditional.
    const version = req.headers['x-firebase-etag'] === 'true' ? { ETag: etagOf(current()) } : {};
    return answer(200, req.method === 'DELETE' ? 'null' : body, version);
  }
  const now = current();
  return answer(200, now, req.headers['x-firebase-etag'] === 'true' ? { ETag: etagOf(now) } : {});
});

server.listen(PORT, '127.0.0.1', () => console.log(`database-faults peer on 127.0.0.1:${PORT}`));
