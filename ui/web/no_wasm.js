// Before emscripten's loader, which cannot run without WebAssembly: such a
// browser gets a sentence saying so in place of a window that does nothing.
if (typeof WebAssembly !== 'object') {
  document.getElementById('form1').hidden = true;
  document.getElementById('nowasm').hidden = false;
  throw new Error('No WebAssembly');
}
