// Title bar with window buttons and resize edges drawn inside the page, for
// windows whose frame the program draws itself.
(function () {
    'use strict';

    if (window.__cvpCsd) {
        return;
    }

    var DOUBLE_PRESS_MS = 400;
    var BAR_HEIGHT = '32px';

    var state = { enabled: false, fullscreen: false, videoActive: false, osdVisible: false };
    var titlebar = null;
    var insetStyle = null;

    function native(name) {
        var bridge = window.cvpNative;
        if (bridge && typeof bridge[name] === 'function') {
            bridge[name].apply(bridge, Array.prototype.slice.call(arguments, 1));
        }
    }

    // Resize zones: edge bits top 1, bottom 2, left 4, right 8.
    var ZONES = [
        { name: 'top', edge: 1, css: 'top:0;left:0;right:0;height:8px;cursor:n-resize;' },
        { name: 'bottom', edge: 2, css: 'bottom:0;left:0;right:0;height:8px;cursor:s-resize;' },
        { name: 'left', edge: 4, css: 'top:0;bottom:0;left:0;width:8px;cursor:w-resize;' },
        { name: 'right', edge: 8, css: 'top:0;bottom:0;right:0;width:8px;cursor:e-resize;' },
        { name: 'top-left', edge: 5, css: 'top:0;left:0;width:20px;height:20px;cursor:nw-resize;' },
        { name: 'top-right', edge: 9, css: 'top:0;right:0;width:20px;height:20px;cursor:ne-resize;' },
        { name: 'bottom-left', edge: 6, css: 'bottom:0;left:0;width:20px;height:20px;cursor:sw-resize;' },
        { name: 'bottom-right', edge: 10, css: 'bottom:0;right:0;width:20px;height:20px;cursor:se-resize;' }
    ];

    var ICONS = {
        minimize: '<svg width="11" height="11" viewBox="0 0 11 11"><path d="M0 5.5H11"/></svg>',
        maximize: '<svg width="11" height="11" viewBox="0 0 11 11"><rect x="0.6" y="0.6" width="9.8" height="9.8"/></svg>',
        close: '<svg width="11" height="11" viewBox="0 0 11 11"><path d="M0.5 0.5L10.5 10.5M10.5 0.5L0.5 10.5"/></svg>'
    };

    var SHADOW_CSS =
        ':host { position: fixed; inset: 0; z-index: 2147483647; pointer-events: none; display: none; }\n' +
        ':host([data-visible="1"]) { display: block; }\n' +
        '.bar { position: absolute; top: 0; left: 0; right: 0; height: var(--cvp-csd-height, 32px); display: flex;' +
        ' align-items: stretch; background: transparent; color: #f0f0f0; font: 13px system-ui, "Segoe UI", sans-serif;' +
        ' user-select: none; -webkit-user-select: none; pointer-events: auto; }\n' +
        '.drag { flex: 1; display: flex; align-items: center; padding-left: 12px; min-width: 0; }\n' +
        '.title { overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }\n' +
        'button { width: 46px; border: none; margin: 0; padding: 0; background: transparent; color: inherit;' +
        ' display: flex; align-items: center; justify-content: center; outline: none; }\n' +
        'button:hover { background: rgba(128, 128, 128, 0.28); }\n' +
        'button.close:hover { background: #c42b1c; color: #fff; }\n' +
        'svg { fill: none; stroke: currentColor; stroke-width: 1.2; filter: drop-shadow(0 0 1px rgba(0, 0, 0, 0.8)); }\n' +
        '.zone { position: absolute; pointer-events: auto; }\n';

    function applyState() {
        var active = state.enabled && !state.fullscreen;
        if (document.documentElement) {
            document.documentElement.classList.toggle('cvp-csd-inset', active);
        }
        if (titlebar) {
            var visible = active && (!state.videoActive || state.osdVisible);
            titlebar.setAttribute('data-visible', visible ? '1' : '0');
        }
    }

    function createInsetStyle() {
        insetStyle = document.createElement('style');
        insetStyle.id = 'cvp-csd-inset-style';
        insetStyle.textContent =
            ':root { --cvp-csd-height: ' + BAR_HEIGHT + '; }\n' +
            '.cvp-csd-inset .skinHeader, .cvp-csd-inset .touch-menu-la, .cvp-csd-inset .MuiAppBar-positionFixed,' +
            ' .cvp-csd-inset .MuiDrawer-paper, .cvp-csd-inset .formDialogHeader' +
            ' { padding-top: var(--cvp-csd-height) !important; }\n' +
            '.cvp-csd-inset .mainAnimatedPage { top: var(--cvp-csd-height) !important; }\n';
    }

    function createTitlebar() {
        if (!customElements.get('cvp-titlebar')) {
            customElements.define('cvp-titlebar', class extends HTMLElement {});
        }
        var host = document.createElement('cvp-titlebar');
        host.setAttribute('data-visible', '0');
        var root = host.attachShadow({ mode: 'open' });

        var style = document.createElement('style');
        style.textContent = SHADOW_CSS;
        root.appendChild(style);

        var bar = document.createElement('div');
        bar.className = 'bar';
        var drag = document.createElement('div');
        drag.className = 'drag';
        var title = document.createElement('span');
        title.className = 'title';
        drag.appendChild(title);
        bar.appendChild(drag);

        [['minimize', 'Minimize', 'windowMinimize'],
            ['maximize', 'Maximize', 'windowToggleMaximize'],
            ['close', 'Close', 'windowClose']].forEach(function (spec) {
            var button = document.createElement('button');
            button.className = spec[0];
            button.title = spec[1];
            button.setAttribute('aria-label', spec[1]);
            button.innerHTML = ICONS[spec[0]];
            button.addEventListener('click', function () {
                native(spec[2]);
            });
            bar.appendChild(button);
        });
        root.appendChild(bar);

        // After the bar, so that the zones win where they overlap it.
        ZONES.forEach(function (zone) {
            var node = document.createElement('div');
            node.className = 'zone ' + zone.name;
            node.style.cssText = zone.css;
            node.addEventListener('pointerdown', function (e) {
                if (e.button !== 0) {
                    return;
                }
                e.preventDefault();
                native('windowStartResize', zone.edge);
            });
            root.appendChild(node);
        });

        var lastPress = 0;
        drag.addEventListener('pointerdown', function (e) {
            if (e.button !== 0) {
                return;
            }
            var now = Date.now();
            if (lastPress && now - lastPress < DOUBLE_PRESS_MS) {
                lastPress = 0;
                native('windowToggleMaximize');
            } else {
                lastPress = now;
                native('windowStartMove');
            }
        });

        return host;
    }

    function attach() {
        var parent = document.documentElement || document.body;
        if (titlebar && !titlebar.isConnected && parent) {
            parent.appendChild(titlebar);
        }
        if (insetStyle && !insetStyle.isConnected && parent) {
            (document.head || parent).appendChild(insetStyle);
        }
        applyState();
    }

    function setEnabled(on) {
        state.enabled = !!on;
        if (state.enabled) {
            if (!insetStyle) {
                createInsetStyle();
            }
            if (!titlebar) {
                titlebar = createTitlebar();
            }
            attach();
        }
        applyState();
    }

    var previousFullscreenChanged = window._nativeFullscreenChanged;
    window._nativeFullscreenChanged = function (fullscreen) {
        if (typeof previousFullscreenChanged === 'function') {
            previousFullscreenChanged.apply(this, arguments);
        }
        state.fullscreen = !!fullscreen;
        applyState();
    };

    document.addEventListener('fullscreenchange', function () {
        state.fullscreen = !!document.fullscreenElement;
        applyState();
    });

    var player = window.api && window.api.player;
    if (player) {
        player.playing.connect(function () {
            state.videoActive = true;
            applyState();
        });
        var ended = function () {
            state.videoActive = false;
            state.osdVisible = false;
            applyState();
        };
        player.stopped.connect(ended);
        player.finished.connect(ended);
    }

    document._callbacks = document._callbacks || {};
    var osd = document._callbacks['SHOW_VIDEO_OSD'] = document._callbacks['SHOW_VIDEO_OSD'] || [];
    osd.push(function (event, visible) {
        state.videoActive = true;
        state.osdVisible = !!visible;
        applyState();
    });

    window.__cvpCsd = { setEnabled: setEnabled };

    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', attach);
    }

    native('csdReady');
})();
