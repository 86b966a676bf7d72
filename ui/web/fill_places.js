// What the build does to the web edition's templates. A place it does not
// know is a mistake, which fails the build rather than reach a browser.
'use strict';

// Fills each place "{{name}}" of a template with places[name].
function fillPlaces(template, places, templateName) {
  return template.replace(/\{\{([^{}]*)\}\}/g, (_, name) => {
    if (!Object.hasOwn(places, name)) throw new Error(`${templateName} has an unknown place {{${name}}}`);
    return places[name];
  });
}

// A script without its whole-line comments, which are for its reader, not
// for every visit that fetches it.
const withoutCommentLines = (script) => script.replace(/^\s*\/\/.*\n/gm, '');

module.exports = { fillPlaces, withoutCommentLines };
