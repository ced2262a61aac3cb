// Context menu drawn inside the page; native code fills it through
// window._showContextMenu and hears back which command was chosen.
(function () {
    'use strict';

    var HOST_ID = 'cvp-context-menu';
    var EDGE_GAP = 4;

    var MENU_CSS =
        '.backdrop { position: fixed; inset: 0; z-index: 2147483647; background: transparent; }\n' +
        '.menu { position: fixed; min-width: 160px; box-sizing: border-box; padding: 4px 0; background: #2b2b2b;' +
        ' border: 1px solid #555; border-radius: 4px; font: 13px/1.4 system-ui, "Segoe UI", sans-serif; color: #e0e0e0;' +
        ' box-shadow: 0 4px 16px rgba(0, 0, 0, 0.45); user-select: none; -webkit-user-select: none; cursor: default; }\n' +
        '.item { padding: 5px 24px 5px 12px; white-space: nowrap; }\n' +
        '.item.highlight { background: #3d3d3d; }\n' +
        '.item.disabled { color: #666; pointer-events: none; }\n' +
        '.sep { height: 1px; margin: 4px 8px; background: #444; }\n';

    function native(name) {
        var bridge = window.cvpNative;
        if (bridge && typeof bridge[name] === 'function') {
            bridge[name].apply(bridge, Array.prototype.slice.call(arguments, 1));
        }
    }

    var current = null; // the open menu's end function

    function showContextMenu(items, x, y) {
        if (current) {
            current(null);
        }

        var host = document.createElement('div');
        host.id = HOST_ID;
        host.style.cssText = 'position:fixed;inset:0;z-index:2147483647;';
        var root = host.attachShadow({ mode: 'closed' });
        var style = document.createElement('style');
        style.textContent = MENU_CSS;
        root.appendChild(style);

        var backdrop = document.createElement('div');
        backdrop.className = 'backdrop';
        var menu = document.createElement('div');
        menu.className = 'menu';
        menu.setAttribute('role', 'menu');
        menu.style.left = x + 'px';
        menu.style.top = y + 'px';

        var rows = []; // enabled items in order: { node, id }
        var highlighted = -1;

        (items || []).forEach(function (item) {
            if (item.sep) {
                var line = document.createElement('div');
                line.className = 'sep';
                menu.appendChild(line);
                return;
            }
            var node = document.createElement('div');
            node.className = 'item';
            node.setAttribute('role', 'menuitem');
            node.textContent = item.label;
            if (item.enabled) {
                var row = { node: node, id: item.id };
                rows.push(row);
                node.addEventListener('pointerenter', function () {
                    highlight(rows.indexOf(row));
                });
            } else {
                node.classList.add('disabled');
                node.setAttribute('aria-disabled', 'true');
            }
            menu.appendChild(node);
        });

        backdrop.appendChild(menu);
        root.appendChild(backdrop);

        function highlight(index) {
            if (highlighted >= 0 && rows[highlighted]) {
                rows[highlighted].node.classList.remove('highlight');
            }
            highlighted = index;
            if (highlighted >= 0 && rows[highlighted]) {
                rows[highlighted].node.classList.add('highlight');
            }
        }

        var ended = false;
        function end(chosenId) {
            if (ended) {
                return;
            }
            ended = true;
            current = null;
            window.removeEventListener('keydown', onKey, true);
            window.removeEventListener('blur', dismiss);
            window.removeEventListener('resize', dismiss);
            window.removeEventListener('contextmenu', onContextMenu, true);
            host.remove();
            if (chosenId !== null && chosenId !== undefined) {
                native('menuItemSelected', chosenId | 0);
            } else {
                native('menuDismissed');
            }
        }
        function dismiss() {
            end(null);
        }

        function onKey(e) {
            var handled = true;
            if (e.key === 'Escape') {
                dismiss();
            } else if (e.key === 'ArrowDown') {
                if (rows.length) {
                    highlight(highlighted < 0 ? 0 : (highlighted + 1) % rows.length);
                }
            } else if (e.key === 'ArrowUp') {
                if (rows.length) {
                    highlight(highlighted <= 0 ? rows.length - 1 : highlighted - 1);
                }
            } else if (e.key === 'Enter') {
                if (highlighted >= 0 && rows[highlighted]) {
                    end(rows[highlighted].id);
                }
            } else {
                handled = false;
            }
            if (handled) {
                e.preventDefault();
                e.stopPropagation();
            }
        }

        function onContextMenu(e) {
            e.preventDefault();
            dismiss();
        }

        menu.addEventListener('mousedown', function (e) {
            if (e.button === 2) {
                return;
            }
            // Keeps the focus in the page's text field, so that edit commands act on it.
            e.preventDefault();
            e.stopPropagation();
            var target = e.target;
            for (var i = 0; i < rows.length; i++) {
                if (rows[i].node === target || rows[i].node.contains(target)) {
                    end(rows[i].id);
                    return;
                }
            }
        });
        backdrop.addEventListener('mousedown', function (e) {
            if (e.button === 2 || e.target !== backdrop) {
                return;
            }
            e.preventDefault();
            dismiss();
        });

        window.addEventListener('keydown', onKey, true);
        window.addEventListener('blur', dismiss);
        window.addEventListener('resize', dismiss);
        window.addEventListener('contextmenu', onContextMenu, true);

        current = end;
        (document.body || document.documentElement).appendChild(host);

        requestAnimationFrame(function () {
            if (ended) {
                return;
            }
            var box = menu.getBoundingClientRect();
            if (box.right > window.innerWidth) {
                menu.style.left = Math.max(0, window.innerWidth - box.width - EDGE_GAP) + 'px';
            }
            if (box.bottom > window.innerHeight) {
                menu.style.top = Math.max(0, window.innerHeight - box.height - EDGE_GAP) + 'px';
            }
        });
    }

    window._showContextMenu = showContextMenu;
})();
