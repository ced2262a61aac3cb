// Drop-down list of <select> elements drawn inside the page: an off-screen
// browser has no native popup to show it in.
(function () {
    'use strict';

    var HOST_ID = 'cvp-select-menu';
    var MIN_HEIGHT = 80;
    var EDGE_GAP = 4;

    var MENU_CSS =
        '.backdrop { position: fixed; inset: 0; background: transparent; }\n' +
        '.menu { position: fixed; box-sizing: border-box; overflow-y: auto; padding: 4px 0; background: #2b2b2b;' +
        ' border: 1px solid #555; border-radius: 4px; font: 13px/1.4 system-ui, "Segoe UI", sans-serif; color: #e0e0e0;' +
        ' box-shadow: 0 4px 16px rgba(0, 0, 0, 0.45); user-select: none; -webkit-user-select: none; cursor: default; }\n' +
        '.row { padding: 4px 24px 4px 12px; white-space: nowrap; }\n' +
        '.row.highlight { background: #3d3d3d; }\n' +
        '.row.selected { font-weight: bold; }\n' +
        '.row.disabled { color: #666; }\n' +
        '.group { padding: 4px 12px; color: #9a9a9a; font-weight: bold; }\n' +
        '.group ~ .row.option { padding-left: 24px; }\n';

    var close = null; // closes the open menu

    function eligible(element) {
        return !!element && element.tagName === 'SELECT' && !element.multiple &&
            element.size <= 1 && !element.disabled;
    }

    function openMenu(select) {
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
        menu.setAttribute('role', 'listbox');

        var rows = []; // enabled options: { node, index }
        var highlighted = -1;

        function addOption(option, groupDisabled) {
            var node = document.createElement('div');
            node.className = 'row option';
            node.textContent = option.text;
            if (option.index === select.selectedIndex) {
                node.classList.add('selected');
            }
            if (option.disabled || groupDisabled) {
                node.classList.add('disabled');
            } else {
                var row = { node: node, index: option.index };
                rows.push(row);
                node.addEventListener('pointerenter', function () {
                    highlight(rows.indexOf(row), false);
                });
            }
            menu.appendChild(node);
        }

        Array.prototype.forEach.call(select.children, function (child) {
            if (child.tagName === 'OPTION') {
                addOption(child, false);
            } else if (child.tagName === 'OPTGROUP') {
                var header = document.createElement('div');
                header.className = 'group';
                header.textContent = child.label;
                menu.appendChild(header);
                Array.prototype.forEach.call(child.children, function (option) {
                    if (option.tagName === 'OPTION') {
                        addOption(option, child.disabled);
                    }
                });
            }
        });

        function highlight(index, scroll) {
            if (highlighted >= 0 && rows[highlighted]) {
                rows[highlighted].node.classList.remove('highlight');
            }
            highlighted = index;
            if (highlighted >= 0 && rows[highlighted]) {
                rows[highlighted].node.classList.add('highlight');
                if (scroll) {
                    rows[highlighted].node.scrollIntoView({ block: 'nearest' });
                }
            }
        }

        var anchor = select.getBoundingClientRect();
        menu.style.minWidth = anchor.width + 'px';
        menu.style.maxHeight = Math.max(MIN_HEIGHT, window.innerHeight - 8) + 'px';
        menu.style.left = anchor.left + 'px';
        menu.style.top = anchor.bottom + 'px';

        backdrop.appendChild(menu);
        root.appendChild(backdrop);

        var ended = false;
        function end(index) {
            if (ended) {
                return;
            }
            ended = true;
            close = null;
            window.removeEventListener('keydown', onKey, true);
            window.removeEventListener('blur', closeOnly);
            window.removeEventListener('resize', closeOnly);
            document.removeEventListener('scroll', onScroll, true);
            host.remove();
            if (index !== null && index !== select.selectedIndex) {
                select.selectedIndex = index;
                select.dispatchEvent(new Event('input', { bubbles: true }));
                select.dispatchEvent(new Event('change', { bubbles: true }));
            }
        }
        function closeOnly() {
            end(null);
        }

        function onKey(e) {
            if (e.key === 'Tab') {
                closeOnly();
                return;
            }
            var handled = true;
            if (e.key === 'Escape') {
                closeOnly();
            } else if (e.key === 'ArrowDown') {
                if (rows.length) {
                    highlight(highlighted < 0 ? 0 : (highlighted + 1) % rows.length, true);
                }
            } else if (e.key === 'ArrowUp') {
                if (rows.length) {
                    highlight(highlighted <= 0 ? rows.length - 1 : highlighted - 1, true);
                }
            } else if (e.key === 'Enter' || e.key === ' ') {
                if (highlighted >= 0 && rows[highlighted]) {
                    end(rows[highlighted].index);
                }
            } else {
                handled = false;
            }
            if (handled) {
                e.preventDefault();
                e.stopPropagation();
            }
        }

        function onScroll(e) {
            // Scrolling inside the list itself is how long lists are read.
            if (e.target !== menu) {
                closeOnly();
            }
        }

        menu.addEventListener('mousedown', function (e) {
            e.preventDefault();
            e.stopPropagation();
            for (var i = 0; i < rows.length; i++) {
                if (rows[i].node === e.target || rows[i].node.contains(e.target)) {
                    end(rows[i].index);
                    return;
                }
            }
        });
        backdrop.addEventListener('mousedown', function (e) {
            if (e.target === backdrop) {
                e.preventDefault();
                closeOnly();
            }
        });

        window.addEventListener('keydown', onKey, true);
        window.addEventListener('blur', closeOnly);
        window.addEventListener('resize', closeOnly);
        document.addEventListener('scroll', onScroll, true);
        close = closeOnly;
        (document.body || document.documentElement).appendChild(host);

        for (var i = 0; i < rows.length; i++) {
            if (rows[i].index === select.selectedIndex) {
                highlight(i, true);
                break;
            }
        }

        requestAnimationFrame(function () {
            if (ended) {
                return;
            }
            var box = menu.getBoundingClientRect();
            if (box.bottom > window.innerHeight) {
                if (box.height <= anchor.top) {
                    menu.style.top = (anchor.top - box.height) + 'px';
                } else {
                    menu.style.top = Math.max(0, window.innerHeight - box.height) + 'px';
                }
            }
            if (box.right > window.innerWidth) {
                menu.style.left = Math.max(0, window.innerWidth - box.width - EDGE_GAP) + 'px';
            }
        });
    }

    // Capture phase: the press must be claimed before the engine opens its own popup.
    document.addEventListener('mousedown', function (e) {
        if (e.button !== 0) {
            return;
        }
        var select = e.target && e.target.closest ? e.target.closest('select') : null;
        if (!eligible(select)) {
            return;
        }
        e.preventDefault();
        if (close) {
            close();
            return;
        }
        select.focus();
        openMenu(select);
    }, true);

    document.addEventListener('keydown', function (e) {
        if (close || !eligible(document.activeElement)) {
            return;
        }
        var opens = e.key === ' ' || e.key === 'Enter' || e.key === 'F4' ||
            (e.altKey && (e.key === 'ArrowDown' || e.key === 'ArrowUp'));
        if (opens) {
            e.preventDefault();
            openMenu(document.activeElement);
        }
    }, true);
})();
