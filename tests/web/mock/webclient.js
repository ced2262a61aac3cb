// A tiny stand-in for the media server's web client: only the members the
// injected scripts rely on, each recording what it is asked to do.
(function () {
    'use strict';

    var record = [];
    function note(what, args) {
        record.push({ what: what, args: Array.prototype.slice.call(args || []) });
    }

    // Event bus: callbacks live in target._callbacks[name] and receive (event, ...args).
    var Events = {
        on: function (target, name, fn) {
            target._callbacks = target._callbacks || {};
            (target._callbacks[name] = target._callbacks[name] || []).push(fn);
        },
        off: function (target, name, fn) {
            var list = target._callbacks && target._callbacks[name];
            if (list) {
                var at = list.indexOf(fn);
                if (at >= 0) {
                    list.splice(at, 1);
                }
            }
        },
        trigger: function (target, name, args) {
            note('event:' + name, [target && target.id, args]);
            var list = target._callbacks && target._callbacks[name];
            if (list) {
                list.slice().forEach(function (fn) {
                    fn.apply(target, [{ type: name }].concat(args || []));
                });
            }
        }
    };

    var settings = {};
    var appSettings = {
        get: function (name) {
            return settings[name];
        },
        set: function (name, value) {
            note('appSettings.set', arguments);
            settings[name] = value;
        }
    };

    var queue = { list: [], index: -1 };
    var playbackManager = {
        player: null,
        item: null,
        time: 0,
        durationTicks: 0,
        _playQueueManager: {
            getPlaylist: function () {
                return queue.list;
            },
            getCurrentPlaylistIndex: function () {
                return queue.index;
            }
        },
        getCurrentPlayer: function () {
            return this.player;
        },
        currentItem: function () {
            return this.item;
        },
        currentTime: function () {
            return this.time;
        },
        duration: function () {
            return this.durationTicks;
        },
        seekPercent: function () {
            note('seekPercent', arguments);
        },
        setAudioStreamIndex: function (index, player) {
            note('playbackManager.setAudioStreamIndex', [index, player.canSetAudioStreamIndex()]);
        }
    };

    var translations = { Auto: 'Auto', AspectRatioCover: 'Cover', AspectRatioFill: 'Fill' };

    var options = {
        events: Events,
        appHost: window.NativeShell && window.NativeShell.AppHost,
        appSettings: appSettings,
        loading: {
            show: function () { note('loading.show'); },
            hide: function () { note('loading.hide'); }
        },
        appRouter: {
            showVideoOsd: function () { note('appRouter.showVideoOsd'); }
        },
        globalize: {
            translate: function (key) { return translations[key] || key; }
        },
        dashboard: {
            default: {
                setBackdropTransparency: function (level) { note('setBackdropTransparency', [level]); }
            }
        },
        playbackManager: playbackManager,
        inputManager: {
            handleCommand: function () { note('handleCommand', arguments); }
        }
    };

    window.Events = Events;
    window.ApiClient = {
        serverAddress: function () {
            return window.location.origin;
        }
    };

    // The header follows the pages that show, as the real one does.
    var header = document.querySelector('.skinHeader');
    var title = header.querySelector('.pageTitle');
    var back = header.querySelector('.headerBackButton');
    document.addEventListener('viewshow', function (e) {
        var page = e.target;
        title.textContent = page.getAttribute('data-title') || '';
        back.classList.toggle('hide', page.getAttribute('data-backbutton') !== 'true');
        note('viewshow', [page.id || page.className, e.detail && e.detail.isRestored]);
    });
    back.addEventListener('click', function () {
        history.back();
    });
    // The router tells its listeners about every navigation.
    window.addEventListener('popstate', function () {
        Events.trigger(document, 'HISTORY_UPDATE', []);
        var home = document.querySelector('.homePage');
        if (home && !home.classList.contains('hide')) {
            title.textContent = home.getAttribute('data-title');
            back.classList.add('hide');
        }
    });

    // The web client's enhanced select shows its label attribute above the list.
    new MutationObserver(function () {
        document.querySelectorAll('select[is="ovra-select"][label]').forEach(function (select) {
            var before = select.previousElementSibling;
            if (!before || !before.classList.contains('selectLabel')) {
                var label = document.createElement('label');
                label.className = 'selectLabel';
                label.textContent = select.getAttribute('label');
                select.parentNode.insertBefore(label, select);
            }
        });
    }).observe(document.body, { childList: true, subtree: true });

    var players = {};
    if (window.NativeShell) {
        window.NativeShell.getPlugins().forEach(function (name) {
            var Plugin = window[name]();
            var plugin = new Plugin(options);
            players[plugin.id] = plugin;
        });
    }

    window.webClient = {
        record: record,
        options: options,
        settings: settings,
        queue: queue,
        playbackManager: playbackManager,
        players: players
    };
})();
