// About panel: versions and the paths a user may want to open. The resource
// handler puts window._aboutData in front of this script.
(function () {
    'use strict';

    var HOST_ID = 'cvp-about';

    var PANEL_CSS =
        '.backdrop { position: fixed; inset: 0; background: rgba(0, 0, 0, 0.5); display: flex;' +
        ' align-items: center; justify-content: center; }\n' +
        '.box { position: relative; box-sizing: border-box; min-width: 420px; max-width: 80vw; width: min(560px, 80vw);' +
        ' padding: 20px 24px 18px; background: #2b2b2b; border: 1px solid #555; border-radius: 8px;' +
        ' font: 13px/1.4 system-ui, "Segoe UI", sans-serif; color: #e0e0e0; box-shadow: 0 8px 32px rgba(0, 0, 0, 0.5); }\n' +
        '.head { display: flex; align-items: center; margin-bottom: 16px; padding-right: 24px; }\n' +
        '.logo { display: block; max-width: 240px; height: auto; }\n' +
        '.close { position: absolute; top: 8px; right: 12px; font-size: 20px; line-height: 1; color: #aaa;' +
        ' cursor: pointer; user-select: none; }\n' +
        '.close:hover { color: #fff; }\n' +
        '.row { display: flex; gap: 8px; padding: 3px 0; }\n' +
        '.label { flex: 0 0 140px; color: #888; }\n' +
        '.value { flex: 1; min-width: 0; overflow-wrap: anywhere; word-break: break-all; user-select: text; }\n' +
        'a { color: #8ab4f8; text-decoration: underline; cursor: pointer; }\n' +
        'a:hover { color: #b3cdff; }\n';

    var data = window._aboutData || {};

    function native(name) {
        var bridge = window.cvpNative;
        if (bridge && typeof bridge[name] === 'function') {
            bridge[name].apply(bridge, Array.prototype.slice.call(arguments, 1));
        }
    }

    function build() {
        var host = document.createElement('div');
        host.id = HOST_ID;
        host.style.cssText = 'position:fixed;inset:0;z-index:2147483647;';
        var root = host.attachShadow({ mode: 'closed' });
        var style = document.createElement('style');
        style.textContent = PANEL_CSS;
        root.appendChild(style);

        var backdrop = document.createElement('div');
        backdrop.className = 'backdrop';
        var box = document.createElement('div');
        box.className = 'box';
        box.setAttribute('role', 'dialog');
        box.setAttribute('aria-label', 'About');

        var head = document.createElement('div');
        head.className = 'head';
        var logo = document.createElement('img');
        logo.className = 'logo';
        logo.src = 'logo.png';
        logo.alt = 'Corvanta';
        head.appendChild(logo);
        box.appendChild(head);

        var close = document.createElement('div');
        close.className = 'close';
        close.textContent = '\u00d7';
        close.title = 'Close';
        box.appendChild(close);

        function row(label, value, asLink) {
            var line = document.createElement('div');
            line.className = 'row';
            var name = document.createElement('div');
            name.className = 'label';
            name.textContent = label;
            var cell = document.createElement('div');
            cell.className = 'value';
            if (asLink) {
                var link = document.createElement('a');
                link.textContent = value;
                link.addEventListener('click', function (e) {
                    e.preventDefault();
                    native('aboutOpenPath', value);
                });
                cell.appendChild(link);
            } else {
                cell.textContent = value === null || value === undefined ? 'Unknown' : String(value);
            }
            line.appendChild(name);
            line.appendChild(cell);
            box.appendChild(line);
        }

        row('App version', data.app, false);
        row('CEF version', data.cef, false);
        if (data.configDir) {
            row('Config directory', data.configDir, true);
        }
        if (data.logFile) {
            row('Current log file', data.logFile, true);
        }

        backdrop.appendChild(box);
        root.appendChild(backdrop);

        var dismissed = false;
        function dismiss() {
            if (dismissed) {
                return;
            }
            dismissed = true;
            window.removeEventListener('keydown', onKey, true);
            host.remove();
            native('aboutDismiss');
        }
        function onKey(e) {
            if (e.key === 'Escape') {
                e.preventDefault();
                e.stopPropagation();
                dismiss();
            }
        }

        close.addEventListener('click', dismiss);
        box.addEventListener('mousedown', function (e) {
            e.stopPropagation();
        });
        backdrop.addEventListener('mousedown', function (e) {
            if (e.target === backdrop) {
                e.preventDefault();
                dismiss();
            }
        });
        window.addEventListener('keydown', onKey, true);

        document.body.appendChild(host);
    }

    if (document.body) {
        build();
    } else {
        document.addEventListener('DOMContentLoaded', build);
    }
})();
