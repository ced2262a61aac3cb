// The part of a media server's web client that the desktop program's player
// plugins lean on: an event bus, a playback manager with its play queue, an
// input manager and the objects handed to plugin constructors. The page
// (demo.js) plugs its display into `view` and starts items through
// `demoHost.playbackManager`.
(function () {
    'use strict';

    var TICKS_PER_MS = 10000;
    var SKIP_MS = 10000;

    // Event bus: callbacks live in target._callbacks[name] and receive (event, ...args).
    var Events = {
        on: function (target, name, fn) {
            target._callbacks = target._callbacks || {};
            (target._callbacks[name] = target._callbacks[name] || []).push(fn);
        },
        off: function (target, name, fn) {
            var list = target._callbacks && target._callbacks[name];
            var at = list ? list.indexOf(fn) : -1;
            if (at >= 0) {
                list.splice(at, 1);
            }
        },
        trigger: function (target, name, args) {
            var list = target._callbacks && target._callbacks[name];
            if (list) {
                list.slice().forEach(function (fn) {
                    fn.apply(target, [{ type: name }].concat(args || []));
                });
            }
        }
    };

    // What the page shows; demo.js replaces these.
    var view = {
        started: function () {},
        ended: function () {},
        position: function () {},
        paused: function () {},
        failed: function () {},
        showOsd: function () {},
        setLoading: function () {},
        setTransparency: function () {}
    };

    // The one item playing, or null: { item, player, stopping }.
    var session = null;
    // What plays next: the items of the list the playing one was started
    // from, and where it stands in them.
    var queue = { items: [], index: -1 };

    var stored = {};
    var appSettings = {
        get: function (name) {
            return stored[name];
        },
        set: function (name, value) {
            stored[name] = value;
        }
    };

    function currentPlayer() {
        return session ? session.player : null;
    }

    function durationMs(player, item) {
        var known = player && player.duration();
        return known || (item && item.RunTimeTicks ? item.RunTimeTicks / TICKS_PER_MS : 0);
    }

    function finish(s) {
        if (session !== s) {
            return;
        }
        session = null;
        unlisten(s);
        Events.trigger(playbackManager, 'playbackstop', [{ item: s.item, nextMediaType: null }]);
        view.ended(s);
    }

    // The player's own events, turned into what the page shows.
    function listen(s) {
        var player = s.player;
        s.handlers = {
            timeupdate: function () {
                view.position(player.currentTime() || 0, durationMs(player, s.item));
            },
            pause: function () {
                view.paused(true);
            },
            unpause: function () {
                view.paused(false);
            },
            playing: function () {
                view.paused(false);
            },
            error: function () {
                view.failed(s);
                if (!s.stopping) {
                    s.stopping = true;
                    player.destroy();
                }
                finish(s);
            },
            // Ends of both kinds: asked for (stop) or reached (the file ended).
            stopped: function () {
                if (!s.stopping) {
                    s.stopping = true;
                    player.destroy();
                }
                finish(s);
            }
        };
        Object.keys(s.handlers).forEach(function (name) {
            Events.on(player, name, s.handlers[name]);
        });
    }

    function unlisten(s) {
        Object.keys(s.handlers).forEach(function (name) {
            Events.off(s.player, name, s.handlers[name]);
        });
    }

    function absolute(path) {
        return new URL(path, window.location.href).href;
    }

    var playbackManager = {
        _playQueueManager: {
            getPlaylist: function () {
                return session ? queue.items : [];
            },
            getCurrentPlaylistIndex: function () {
                return session ? queue.index : -1;
            }
        },
        getCurrentPlayer: currentPlayer,
        currentItem: function () {
            return session ? session.item : null;
        },
        // Milliseconds.
        currentTime: function (player) {
            player = player || currentPlayer();
            return player ? player.currentTime() : undefined;
        },
        // Ticks of 100 ns.
        duration: function (player) {
            player = player || currentPlayer();
            return Math.round(durationMs(player, session && session.item) * TICKS_PER_MS);
        },
        seekPercent: function (percent, player) {
            player = player || currentPlayer();
            if (player) {
                player.currentTime(Math.round(this.duration(player) * percent / 100 / TICKS_PER_MS));
            }
        },
        // The demo server has one stream per item: a track that would need a new one stays off.
        setAudioStreamIndex: function (index, player) {
            if (player.canSetAudioStreamIndex()) {
                player.setAudioStreamIndex(index);
            } else {
                console.warn('[Demo] audio track ' + index + ' needs a stream this server cannot make');
            }
        },
        togglePause: function () {
            var player = currentPlayer();
            if (player) {
                if (player.paused()) {
                    player.unpause();
                } else {
                    player.pause();
                }
            }
        },
        seekBy: function (ms) {
            var player = currentPlayer();
            if (player) {
                var target = Math.max(0, (player.currentTime() || 0) + ms);
                player.currentTime(Math.min(target, durationMs(player, session.item)));
            }
        },
        // `list` is what follows the item in the queue; the item alone without one.
        play: async function (item, startMs, list) {
            await this.stop();
            queue.items = list && list.indexOf(item) >= 0 ? list : [item];
            queue.index = queue.items.indexOf(item);
            var player = players.find(function (candidate) {
                return candidate.canPlayMediaType(item.MediaType);
            });
            if (!player) {
                throw new Error('no player for ' + item.MediaType);
            }
            var s = { item: item, player: player, stopping: false };
            session = s;
            listen(s);
            view.started(s);
            var backdrop = item.BackdropImageTags && item.BackdropImageTags.length
                ? absolute('/Items/' + item.Id + '/Images/Backdrop/0') : null;
            await player.play({
                url: absolute(item.StreamUrl),
                item: item,
                mediaSource: item.MediaSources[0],
                playMethod: 'DirectPlay',
                playerStartPositionTicks: Math.round((startMs || 0) * TICKS_PER_MS),
                fullscreen: item.MediaType === 'Video',
                backdropUrl: backdrop
            });
            // The player answers once the native side reports playing (or an error).
            if (session === s) {
                Events.trigger(playbackManager, 'playbackstart', [player]);
            }
        },
        stop: function () {
            var s = session;
            if (!s) {
                return Promise.resolve();
            }
            s.stopping = true;
            return s.player.stop(true).then(function () {
                finish(s);
            });
        }
    };

    var COMMANDS = {
        playpause: function () {
            playbackManager.togglePause();
        },
        play: function () {
            var player = currentPlayer();
            if (player) {
                player.unpause();
            }
        },
        pause: function () {
            var player = currentPlayer();
            if (player) {
                player.pause();
            }
        },
        stop: function () {
            playbackManager.stop();
        },
        fastforward: function () {
            playbackManager.seekBy(SKIP_MS);
        },
        rewind: function () {
            playbackManager.seekBy(-SKIP_MS);
        },
        previous: function () {
            var player = currentPlayer();
            if (player) {
                player.currentTime(0);
            }
        },
        // The following item of the queue, or the end after the last.
        next: function () {
            if (session && queue.index + 1 < queue.items.length) {
                playbackManager.play(queue.items[queue.index + 1], 0, queue.items);
            } else {
                playbackManager.stop();
            }
        }
    };

    var inputManager = {
        handleCommand: function (command) {
            if (Object.prototype.hasOwnProperty.call(COMMANDS, command)) {
                COMMANDS[command]();
            } else {
                console.debug('[Demo] command not handled:', command);
            }
        }
    };

    var options = {
        events: Events,
        appHost: window.NativeShell && window.NativeShell.AppHost,
        appSettings: appSettings,
        playbackManager: playbackManager,
        inputManager: inputManager,
        loading: {
            show: function () {
                view.setLoading(true);
            },
            hide: function () {
                view.setLoading(false);
            }
        },
        appRouter: {
            showVideoOsd: function () {
                view.showOsd();
            }
        },
        globalize: {
            translate: function (key) {
                return key;
            }
        },
        dashboard: {
            default: {
                setBackdropTransparency: function (level) {
                    view.setTransparency(level);
                }
            }
        }
    };

    window.Events = Events;
    window.ApiClient = {
        serverAddress: function () {
            return window.location.origin;
        }
    };

    // Each plugin name is a factory on window that returns the plugin's class.
    var plugins = [];
    if (window.NativeShell) {
        window.NativeShell.getPlugins().forEach(function (name) {
            var factory = window[name];
            var Plugin = typeof factory === 'function' ? factory() : null;
            if (typeof Plugin === 'function') {
                plugins.push(new Plugin(options));
            } else {
                console.warn('[Demo] plugin not found:', name);
            }
        });
    }
    var players = plugins.filter(function (plugin) {
        return plugin.type === 'mediaplayer';
    });

    window.demoHost = {
        view: view,
        plugins: plugins,
        players: players,
        playbackManager: playbackManager,
        inputManager: inputManager,
        currentSession: function () {
            return session;
        }
    };
})();
