// The browser test's web server: the page's folder on loopback, served as a plain static server
// serves it (a type for each file, its length and date; no compression), and answering with
// the faults the test asks for, to the page and its service worker alike:
//   const server = await serve(folder);   server.url is its address
//   server.fault(/re/, (bytes, n) => answer)   the n-th request (from 1, since the fault was
//       set) for a file whose name matches gets answer ({ status, body }), or the file itself
//       when answer is null
//   server.clear()                            no more faults
//   server.requests(/re/)                     how many requests names matching re have had
//   server.requested(/re/, n)                 resolves once they have had n
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

function serve(folder) {
  const root = path.resolve(folder);
  const faults = [];
  const counts = new Map();
  const waits = new Set();
  const requests = (match) => [...counts].filter(([k]) => match.test(k)).reduce((s, [, v]) => s + v, 0);
  const server = http.createServer((req, res) => {
    const where = decodeURIComponent(new URL(req.url, 'http://here').pathname);
    const name = where.endsWith('/') ? 'index.html' : path.posix.basename(where);
    const file = path.join(root, path.posix.normalize(where.endsWith('/') ? where + 'index.html' : where));
    const n = (counts.get(name) || 0) + 1;
    counts.set(name, n);
    for (const wait of [...waits]) wait();
    let bytes = null;
    let stat = null;
    if (file.startsWith(root + path.sep)) {
      try {
        stat = fs.statSync(file);
        bytes = stat.isFile() ? fs.readFileSync(file) : null;
      } catch (e) {
        bytes = null;
      }
    }
    const fault = faults.find((f) => f.match.test(name));
    const answer = fault && bytes ? fault.answer(bytes, ++fault.asked) : null;
    const status = answer ? answer.status : bytes ? 200 : 404;
    const body = answer ? Buffer.from(answer.body || '') : bytes || Buffer.from('not found');
    const headers = {
      'Content-Type': (status === 200 && TYPES[path.extname(name)]) || 'text/plain',
      'Content-Length': body.length,
    };
    if (stat && !answer) headers['Last-Modified'] = stat.mtime.toUTCString();
    res.writeHead(status, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        fault: (match, answer) => faults.unshift({ match, answer, asked: 0 }),
        clear: () => faults.splice(0),
        requests,
        requested: (match, n) =>
          new Promise((resolve) => {
            const wait = () => requests(match) >= n && (waits.delete(wait), resolve());
            waits.add(wait);
            wait();
          }),
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      }),
    ),
  );
}

module.exports = { serve };
