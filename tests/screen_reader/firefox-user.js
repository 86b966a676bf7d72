// Firefox ESR for the screen-reader check: no first-run pages, no
// default-browser question, no offer to translate the Russian page (its
// panel takes the focus), nothing sent, accessibility always on.
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("startup.homepage_welcome_url", "about:blank");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("browser.translations.enable", false);
user_pref("browser.translations.automaticallyPopup", false);
user_pref("accessibility.force_disabled", -1);
user_pref("browser.sessionstore.resume_from_crash", false);
