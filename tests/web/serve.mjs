// A static server for the site, on 127.0.0.1 only, for the browser checks
// and the benchmark:
//   node serve.mjs SITE_DIR REQUEST_LOG
// Serves the site on one port and takes orders on another; prints the two
// ports, one line each, once it listens. Every request is logged as
// "STATUS METHOD TARGET" (000: held, never answered). Asked as a proxy
// (WebKit is sent through it), it serves its own origins and refuses anything
// else with 502.
//
// The orders, POSTed to the second port, each answered with JSON:
//   /origin?headers=H         a new origin, on a port of its own, that no
//                             browser has seen: the site, with H no-cache (the
//                             first port's, the default), etag or modified
//   /origin/PORT?network=N    on; off, the port refuses, as with no network;
//                             dead, the port accepts and never answers
//   /origin/PORT?version=V    A, the site as given, or B, its next version:
//                             the page and the script changed, the worker
//                             made anew, the rest as in A
//   /origin/PORT/sent         what that origin was asked and sent: {headers,
//                             sent: [{path, status, version, bytes, body}]},
//                             body a digest of what it sent, status 0 for
//                             what it held unanswered
//   /restore                  every origin back on the network and at
//                             version A, as after a check: {origins}, how
//                             many there are
// Each origin also serves probe.html, a page of its own that loads nothing
// and may be cached: the checks ask an engine's HTTP cache with it.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createServer as createSocketServer } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// What each kind of server says about caching, and when it answers 304.
const caching = {
  // Always asked anew, with nothing to compare: as minimal servers do.
  'no-cache': { headers: () => ({ 'Cache-Control': 'no-cache' }), unchanged: () => false },
  'etag': {
    headers: (file) => ({ 'Cache-Control': 'no-cache', ETag: file.etag }),
    unchanged: (file, request) => request.headers['if-none-match'] === file.etag,
  },
  'modified': {
    headers: (file) => ({ 'Last-Modified': file.modified.toUTCString() }),
    unchanged: (file, request) => {
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      return since >= Math.floor(file.modified.getTime() / 1000) * 1000;
    },
  },
};

function fileFor(root, urlPath) {
  const path = normalize(join(root, decodeURIComponent(urlPath)));
  if (path !== root && !path.startsWith(root + sep)) return null;
  try {
    const stat = statSync(path);
    if (stat.isDirectory()) return fileFor(root, join(urlPath, 'index.html'));
    if (!stat.isFile()) return null;
    const body = readFileSync(path);
    return { path, body, modified: stat.mtime, etag: `"${createHash('sha256').update(body).digest('hex').slice(0, 16)}"` };
  } catch {
    return null;
  }
}

// The site's next version, as a build would make it: the page and the
// script changed (each says so to the checks) and newer, the worker written
// anew by the site's own tool, the other files as they were.
function nextVersion(site) {
  const next = mkdtempSync(join(tmpdir(), 'kargomer-next-'));
  cpSync(site, next, { recursive: true, preserveTimestamps: true });
  // Newer than the file it replaces, whenever that was stamped: a release's
  // files carry its release time, which may be later than now.
  const dateNewer = (path, was) => {
    const newer = new Date(Math.max(Date.now(), was + 2000));
    utimesSync(path, newer, newer);
  };
  const change = (name, edit) => {
    const path = join(next, name);
    const was = statSync(path).mtimeMs;
    writeFileSync(path, edit(readFileSync(path, 'utf8')));
    dateNewer(path, was);
  };
  change('index.html', (page) => page.replace('<head>', '<head>\n<meta name="kargomer-version" content="B">'));
  change('kargomer.js', (script) => `${script}\nself.kargomerVersion = 'B';\n`);
  const tool = new URL('../../ui/web/', import.meta.url);
  const kept = readdirSync(next).filter((name) => name !== 'sw.js');
  const worker = join(next, 'sw.js');
  const workerWas = statSync(worker).mtimeMs;
  execFileSync(process.execPath, [new URL('make_worker.js', tool).pathname, new URL('sw.js.in', tool).pathname, next, ...kept]);
  dateNewer(worker, workerWas);
  return next;
}

const pathOf = (target) => new URL(target, 'http://host').pathname;

const probe = {
  path: join(sep, 'probe.html'),
  body: Buffer.from('<!DOCTYPE html><meta charset="utf-8"><link rel="icon" href="data:,"><title>probe</title>\n'),
  modified: new Date(0),
  etag: '"probe"',
};

class Origins {
  constructor(site, log) {
    this.site = site;
    this.versions = { A: site };
    this.log = log;
    this.byPort = new Map();
  }

  folder(version) {
    if (version === 'B') this.versions.B ??= nextVersion(this.site);
    if (!this.versions[version]) throw new Error(`no such version: ${version}`);
    return this.versions[version];
  }

  // What came and what went back: a body's digest tells a repeat.
  record(origin, method, target, status, body = null) {
    appendFileSync(this.log, `${String(status).padStart(3, '0')} ${method} ${target}\n`);
    origin?.sent.push({
      path: pathOf(target),
      status,
      version: origin.version,
      bytes: body?.length ?? 0,
      body: body && createHash('sha256').update(body).digest('hex').slice(0, 16),
    });
  }

  // One request, to the origin on whose port it came or, as a proxy, to the
  // one it names.
  answer(here, request, response) {
    let origin = here;
    if (/^[a-z]+:/i.test(request.url)) {
      const target = new URL(request.url);
      origin = target.hostname === '127.0.0.1' ? this.byPort.get(Number(target.port)) : null;
    }
    if (!origin) {
      this.record(null, request.method, request.url, 502);
      response.writeHead(502).end();
      return;
    }
    if (origin.network !== 'on') {
      // As its own port would: held unanswered, or cut.
      if (origin.network === 'dead') {
        this.record(origin, request.method, request.url, 0);
        origin.held.add(response.socket);
      } else {
        response.socket.destroy();
      }
      return;
    }
    const path = pathOf(request.url);
    const file = path === '/probe.html' ? probe : fileFor(this.folder(origin.version), path);
    if (!file) {
      this.record(origin, request.method, request.url, 404);
      response.writeHead(404).end();
      return;
    }
    const kind = caching[origin.headers];
    const unchanged = kind.unchanged(file, request);
    this.record(origin, request.method, request.url, unchanged ? 304 : 200, unchanged ? null : file.body);
    response.writeHead(unchanged ? 304 : 200, {
      ...(unchanged ? {} : { 'Content-Type': types[extname(file.path)] || 'application/octet-stream' }),
      ...kind.headers(file),
    });
    response.end(unchanged ? undefined : file.body);
  }

  async open(headers) {
    if (!caching[headers]) throw new Error(`no such headers: ${headers}`);
    const origin = { port: 0, headers, version: 'A', network: 'on', sent: [], server: null, held: new Set() };
    await this.listen(origin);
    this.byPort.set(origin.port, origin);
    return origin;
  }

  listen(origin) {
    origin.server = createServer((request, response) => this.answer(origin, request, response));
    origin.server.on('connect', (request, socket) => {
      this.record(null, request.method, request.url, 502);
      socket.destroy();
    });
    return this.bind(origin);
  }

  bind(origin) {
    return new Promise((resolve, reject) => {
      origin.server.once('error', reject);
      origin.server.listen(origin.port, '127.0.0.1', () => {
        origin.port = origin.server.address().port;
        resolve();
      });
    });
  }

  // Off the network, or dead: the port held by a socket that takes each
  // connection, reads what is asked and never answers; back on, the site.
  async setNetwork(origin, network) {
    if (!['on', 'off', 'dead'].includes(network)) throw new Error(`no such network: ${network}`);
    const closed = new Promise((resolve) => origin.server.close(resolve));
    origin.server.closeAllConnections?.();
    for (const socket of origin.held) socket.destroy();
    origin.held.clear();
    await closed;
    origin.network = network;
    if (network === 'on') return this.listen(origin);
    if (network === 'off') return undefined;
    origin.server = createSocketServer((socket) => {
      origin.held.add(socket);
      socket.on('error', () => {});
      socket.once('data', (data) => {
        const [method, target] = String(data).split(/\s+/);
        this.record(origin, method, target, 0);
      });
    });
    return this.bind(origin);
  }

  async restore() {
    for (const origin of this.byPort.values()) {
      origin.version = 'A';
      if (origin.network !== 'on') await this.setNetwork(origin, 'on');
    }
    return { origins: this.byPort.size };
  }

  async order(url) {
    const [, port, sent] = /^\/origin(?:\/(\d+))?(\/sent)?$/.exec(url.pathname) ?? [];
    if (url.pathname === '/restore') return this.restore();
    if (url.pathname === '/origin') return { port: (await this.open(url.searchParams.get('headers') ?? 'no-cache')).port };
    const origin = this.byPort.get(Number(port));
    if (!origin) throw new Error(`no such order or origin: ${url.pathname}`);
    if (sent) return { headers: origin.headers, sent: origin.sent };
    if (url.searchParams.has('version')) {
      this.folder(url.searchParams.get('version'));
      origin.version = url.searchParams.get('version');
    }
    if (url.searchParams.has('network')) await this.setNetwork(origin, url.searchParams.get('network'));
    return { port: origin.port, network: origin.network, version: origin.version };
  }

  close() {
    if (this.versions.B) rmSync(this.versions.B, { recursive: true, force: true });
  }
}

async function main([site, log]) {
  const origins = new Origins(normalize(site).replace(/\/$/, ''), log);
  const first = await origins.open('no-cache');
  const orders = createServer((request, response) => {
    const reply = (status, body) => response.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(body));
    origins.order(new URL(request.url, 'http://host')).then(
      (body) => reply(200, body),
      (error) => reply(400, { error: error.message }),
    );
  });
  orders.listen(0, '127.0.0.1', () => {
    console.log(first.port);
    console.log(orders.address().port);
  });
  process.on('SIGTERM', () => {
    origins.close();
    process.exit(0);
  });
}

await main(process.argv.slice(2));
