// Inlined into the page's head (bundle_page.js, its comment lines left
// out): the window is shown before its script has arrived, so each press
// of one of its buttons meanwhile is noted here with the boxes' texts as
// they stood, for shell.js to answer in turn once the module is there.
(() => {
  const early = (self.kargomerEarly = { presses: [] });
  early.note = (event) => {
    const button = event.target.closest && event.target.closest('#form1 button');
    if (!button) return;
    const texts = {};
    for (const box of document.querySelectorAll('#form1 input')) texts[box.id] = box.value;
    early.presses.push({ id: button.id, texts });
  };
  addEventListener('click', early.note, true);
})();
