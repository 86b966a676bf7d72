// Finishes a page of the web edition that kargomer_make_page has written,
// with its style (also written by kargomer_make_page), in one of its two
// forms, and names in its Content-Security-Policy just what it loads:
//   node bundle_page.js site PAGE STYLE OUTPUT
//     the site's page, which loads its script, icon and manifest beside it;
//   node bundle_page.js single PAGE STYLE OUTPUT SCRIPT ICON
//     one file that holds everything: the script (with its module inside)
//     and the icon, for opening from a disk with no server.
// Inline code and style are allowed by their hashes, so no other can run.
// Both forms note in their head the presses made before their script has
// come (early_presses.js).
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { fillPlaces, withoutCommentLines } = require('./fill_places');

const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const earlyPresses = withoutCommentLines(fs.readFileSync(path.join(__dirname, 'early_presses.js'), 'utf8')).trim();

function site(style) {
  return {
    policy: `default-src 'self'; script-src 'self' ${hash(earlyPresses)} 'wasm-unsafe-eval'; style-src ${hash(style)}`,
    // The module is asked for with the script, while the page still comes,
    // as the loader's own fetch asks (same-origin credentials, so
    // crossorigin), which then takes this response.
    links: [
      `<script>${earlyPresses}</script>`,
      '<script src="kargomer.js" defer></script>',
      '<link rel="preload" href="kargomer.wasm" as="fetch" type="application/wasm" crossorigin>',
      '<link rel="icon" href="kargomer.svg" type="image/svg+xml">',
      '<link rel="apple-touch-icon" href="kargomer-192.png">',
      '<link rel="manifest" href="manifest.webmanifest">',
    ].join('\n'),
    script: '',
    style,
  };
}

function single(style, scriptFile, iconFile) {
  const script = fs.readFileSync(scriptFile, 'utf8');
  if (/<\/script/i.test(script)) throw new Error(`${scriptFile} would end its <script> early`);
  const icon = fs.readFileSync(iconFile).toString('base64');
  return {
    // The loader reads the module from a data: address in the script.
    policy: [
      "default-src 'none'",
      'connect-src data:',
      `script-src ${hash(earlyPresses)} ${hash(script)} 'wasm-unsafe-eval'`,
      `style-src ${hash(style)}`,
      'img-src data:',
    ].join('; '),
    links: `<script>${earlyPresses}</script>\n<link rel="icon" href="data:image/svg+xml;base64,${icon}">`,
    script: `<script>${script}</script>`,
    style,
  };
}

function main([form, pageFile, styleFile, outputFile, ...rest]) {
  if (form !== 'single' && form !== 'site') throw new Error(`unknown form ${form}`);
  const page = fs.readFileSync(pageFile, 'utf8');
  // The style's comments are for its reader, not for every visit.
  const style = fs.readFileSync(styleFile, 'utf8').replace(/\/\*[^]*?\*\/\n?/g, '');
  const places = form === 'single' ? single(style, ...rest) : site(style);
  fs.writeFileSync(outputFile, fillPlaces(page, places, pageFile));
}

main(process.argv.slice(2));
