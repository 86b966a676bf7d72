// A static server for the site, on 127.0.0.1 only, for the browser checks.
//   node serve.mjs SITE_DIR REQUEST_LOG
// Prints its port once it listens. SIGUSR1 takes it off the network (the port
// refuses connections, as with no network), SIGUSR2 puts it back on the same
// port; SIGTERM ends it. Every request is logged as "STATUS METHOD TARGET".
// Asked as a proxy for anything but itself, it refuses with 502.
import { createReadStream, appendFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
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

function fileFor(root, urlPath) {
  const path = normalize(join(root, decodeURIComponent(urlPath)));
  if (path !== root && !path.startsWith(root + sep)) return null;
  try {
    const stat = statSync(path);
    if (stat.isDirectory()) return fileFor(root, join(urlPath, 'index.html'));
    return stat.isFile() ? path : null;
  } catch {
    return null;
  }
}

function main([root, log]) {
  let port = 0;
  const site = normalize(root).replace(/\/$/, '');
  const server = createServer((request, response) => {
    // As a proxy (WebKit is sent through it) it passes on nothing: a request
    // for anywhere else is logged and refused.
    const own = `http://127.0.0.1:${port}/`;
    if (/^[a-z]+:/i.test(request.url) && !request.url.startsWith(own)) {
      appendFileSync(log, `502 ${request.method} ${request.url}\n`);
      response.writeHead(502).end();
      return;
    }
    const urlPath = new URL(request.url, own).pathname;
    const file = fileFor(site, urlPath);
    appendFileSync(log, `${file ? 200 : 404} ${request.method} ${request.url}\n`);
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    // Always asked anew, as a server answers a new version of the site.
    response.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(response);
  });
  server.on('connect', (request, socket) => {
    appendFileSync(log, `502 CONNECT ${request.url}\n`);
    socket.destroy();
  });
  server.listen(0, '127.0.0.1', () => {
    port = server.address().port;
    console.log(port);
  });
  // Back on only once fully off: listen() fails while close() is pending.
  // While off, a timer keeps the process alive for the signal to come.
  let off = Promise.resolve();
  let waiting = null;
  process.on('SIGUSR1', () => {
    waiting ??= setInterval(() => {}, 60000);
    off = new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
  });
  process.on('SIGUSR2', () =>
    off.then(() => {
      if (!server.listening) server.listen(port, '127.0.0.1');
      clearInterval(waiting);
      waiting = null;
    }),
  );
  process.on('SIGTERM', () => process.exit(0));
}

main(process.argv.slice(2));
