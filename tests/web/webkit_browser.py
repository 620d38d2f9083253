#!/usr/bin/python3
# The browser that WebKitWebDriver starts for the page's tests in WebKitGTK:
# one WebView in a window of its own per window the driver asks for, and
# nothing around it (so the window's size is the page's viewport), its
# storage in a folder of the test's own, the page's errors recorded where the
# tests read them (MiniBrowser gives none under automation), and every
# download saved, unasked, into the folder that TESSELIN_WEBKIT_DOWNLOADS
# names (a link the tests point at a new folder); why a page's web process
# ended, when it does, goes to browser.log in TESSELIN_WEBKIT_DATA, which
# webdriver.js quotes with a command that fails. WebKitWebDriver starts it
# with the address of its automation server in the environment.
import os

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

data = os.environ["TESSELIN_WEBKIT_DATA"]
downloads = os.environ["TESSELIN_WEBKIT_DOWNLOADS"]

# Every document of a page records its uncaught errors, rejections and
# console.error messages from before its own scripts run; the tests take
# them (webdriver.js) with each script they run in it.
RECORD_ERRORS = """
(() => {
  const seen = [];
  Object.defineProperty(window, '__tesselinErrors', { value: seen });
  window.addEventListener('error', (event) => seen.push({ kind: 'pageerror', text: String(event.message) }));
  window.addEventListener('unhandledrejection', (event) => seen.push({ kind: 'pageerror',
    text: String(event.reason && event.reason.message ? event.reason.message : event.reason) }));
  const original = console.error;
  console.error = function (...parts) {
    seen.push({ kind: 'console', text: parts.map(String).join(' ') });
    return original.apply(this, parts);
  };
})();
"""

manager = WebKit2.WebsiteDataManager(
    base_data_directory=os.path.join(data, "data"),
    base_cache_directory=os.path.join(data, "cache"),
)
context = WebKit2.WebContext(website_data_manager=manager)
context.set_automation_allowed(True)
windows = []


def web_process_ended(view, reason):
    # Why a page's web process ended (crashed, over its memory limit), in
    # the log the tests quote when a command fails.
    with open(os.path.join(data, "browser.log"), "a", encoding="utf-8") as log:
        log.write(f"the web process of {view.get_uri()} ended: {reason.value_nick}\n")


def new_view(_session):
    content = WebKit2.UserContentManager()
    content.add_script(WebKit2.UserScript(RECORD_ERRORS, WebKit2.UserContentInjectedFrames.ALL_FRAMES,
                                          WebKit2.UserScriptInjectionTime.START, None, None))
    view = WebKit2.WebView(web_context=context, user_content_manager=content, is_controlled_by_automation=True)
    window = Gtk.Window()
    window.set_default_size(1280, 800)
    window.add(view)
    view.connect("close", lambda _view: window.destroy())
    view.connect("web-process-terminated", web_process_ended)
    window.connect("destroy", lambda _window: windows.remove(window))
    windows.append(window)
    window.show_all()
    return view


def automation_started(_context, session):
    info = WebKit2.ApplicationInfo()
    info.set_name("tesselin-webkit")
    info.set_version(1, 0, 0)
    session.set_application_info(info)
    session.connect("create-web-view", new_view)


def decide_destination(download, suggested):
    target = os.path.join(os.path.realpath(downloads), os.path.basename(suggested))
    download.set_allow_overwrite(True)
    download.set_destination(target)
    return True


def download_started(_context, download):
    download.connect("decide-destination", decide_destination)


context.connect("automation-started", automation_started)
context.connect("download-started", download_started)
GLib.set_prgname("tesselin-webkit")
Gtk.init(None)
Gtk.main()
