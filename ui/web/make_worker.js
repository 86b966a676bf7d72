// Writes the site's service worker from its template, with the files it
// keeps and the SHA-256 digest of each:
//   node make_worker.js TEMPLATE SITE_DIR FILE...
// writes SITE_DIR/sw.js. The template's places:
//   {{files}}  each file's address, relative to the worker, and its digest
//   {{cache}}  the cache's name, made from all of them
// So any change to any file changes the worker too, which is how a browser
// learns that the site has a new version. The template's comment lines stay
// out: every first visit fetches the worker.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { fillPlaces, withoutCommentLines } = require('./fill_places');

const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('base64');

function main([templateFile, siteDir, ...files]) {
  if (!files.length) throw new Error('usage: node make_worker.js TEMPLATE SITE_DIR FILE...');
  const kept = {};
  // The page is asked for by the folder's address, which serves index.html.
  for (const file of files) kept[file === 'index.html' ? './' : file] = digest(fs.readFileSync(path.join(siteDir, file)));
  const list = JSON.stringify(kept, null, 2);
  const places = { files: list, cache: `kargomer-${digest(list).replace(/[^A-Za-z0-9]/g, '').slice(0, 12)}` };
  const template = withoutCommentLines(fs.readFileSync(templateFile, 'utf8'));
  fs.writeFileSync(path.join(siteDir, 'sw.js'), fillPlaces(template, places, templateFile));
}

main(process.argv.slice(2));
