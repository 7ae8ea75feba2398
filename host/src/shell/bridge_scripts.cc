/*
 * Builds the JavaScript the host runs in its pages: three constant scripts and one generated for
 * each event. The command channel script puts a frozen host object on window, and the opener and
 * event scripts look that object up at the moment they need it. Requests leave as JSON text
 * through the message handler and settle a promise from the JSON reply, while events come the
 * other way through dispatch.
 */
#include "shell/bridge_scripts.h"

namespace tavrimo::shell {

// An existing host object is kept, so running the script twice does not lose listeners. Each
// listen call wraps its callback in a fresh entry, so one function registered twice is called
// twice and each unlisten removes its own registration. dispatch walks a copy of the set, which
// lets a callback listen or unlisten while it runs.
std::string_view command_channel_script() {
  return R"JS((() => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.tavrimoHost;
  if (!channel || window.__TAVRIMO_HOST__) return;
  const listeners = new Map();
  const host = {
    invoke(command, args) {
      return new Promise((resolve, reject) => {
        let message;
        try {
          message = JSON.stringify({ command: String(command), args: args === undefined ? {} : args });
        } catch (error) {
          reject(String(error));
          return;
        }
        channel.postMessage(message).then((text) => {
          const answer = JSON.parse(text);
          if (answer.ok) resolve(answer.value);
          else reject(String(answer.error));
        }, (error) => reject(String(error)));
      });
    },
    listen(event, callback) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = { callback };
      listeners.get(name).add(entry);
      return () => { const set = listeners.get(name); if (set) set.delete(entry); };
    },
    dispatch(event, payload) {
      const set = listeners.get(event);
      if (!set) return;
      for (const entry of Array.from(set)) {
        try { entry.callback(payload); } catch (error) { console.error('[host-event]', event, error); }
      }
    },
  };
  Object.defineProperty(window, '__TAVRIMO_HOST__', { value: Object.freeze(host), enumerable: false });
})();)JS";
}

std::string_view shared_desk_script() {
  // Storage that refuses the write (quota, privacy settings) leaves the page unmarked; the
  // interface then treats the computer as a personal one, as it would in a browser.
  return R"JS(try { window.sessionStorage.setItem('tavrimo.kioskShared', '1'); } catch (error) {})JS";
}

// The href is resolved against the page before the scheme test, so a relative link counts as the
// page's own scheme and stays with the web view.
std::string_view opener_script() {
  return R"JS((() => {
  'use strict';
  const external = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find((node) => node && node.tagName === 'A');
    if (!anchor || !anchor.getAttribute('href')) return;
    if (!(anchor.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try { url = new URL(anchor.href, window.location.href); } catch (error) { return; }
    if (!external.includes(url.protocol)) return;
    event.preventDefault();
    const host = window.__TAVRIMO_HOST__;
    if (host) host.invoke('opener_open_url', { url: url.href }).catch((error) => console.error('[opener]', error));
  });
})();)JS";
}

std::string event_dispatch_script(std::string_view event, const nlohmann::json& payload) {
  // The default handler throws on invalid UTF-8; this one substitutes the replacement character,
  // so the event is still delivered.
  const auto replace = nlohmann::json::error_handler_t::replace;
  // JSON text is a valid script expression, so both values travel as literals.
  return "window.__TAVRIMO_HOST__ && window.__TAVRIMO_HOST__.dispatch(" +
         nlohmann::json(std::string(event)).dump(-1, ' ', false, replace) + ", " +
         payload.dump(-1, ' ', false, replace) + ");";
}

}  // namespace tavrimo::shell
