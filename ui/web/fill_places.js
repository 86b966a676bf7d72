// Fills each place "{{name}}" of a template with places[name]. A place it
// does not know is a mistake, which fails the build rather than reach a
// browser.
'use strict';

module.exports = function fillPlaces(template, places, templateName) {
  return template.replace(/\{\{([^{}]*)\}\}/g, (_, name) => {
    if (!Object.hasOwn(places, name)) throw new Error(`${templateName} has an unknown place {{${name}}}`);
    return places[name];
  });
};
