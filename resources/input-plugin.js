// Keeps the system media controls informed of what the web client plays and
// hands their buttons back to the web client.
(function () {
    'use strict';

    var DRIFT_LIMIT_MS = 2000;

    var HOST_COMMANDS = {
        play_pause: 'playpause',
        play: 'play',
        pause: 'pause',
        stop: 'stop',
        next: 'next',
        previous: 'previous',
        seek_forward: 'fastforward',
        seek_backward: 'rewind'
    };

    var PLAYER_EVENTS = ['playing', 'pause', 'ratechange', 'timeupdate'];
    var QUEUE_EVENTS = ['playlistitemremove', 'playlistitemadd', 'playlistitemchange'];

    function native(name) {
        var bridge = window.cvpNative;
        if (bridge && typeof bridge[name] === 'function') {
            bridge[name].apply(bridge, Array.prototype.slice.call(arguments, 1));
        }
    }

    function isPosition(value) {
        return typeof value === 'number' && value >= 0;
    }

    function primaryImage(base, id, tag) {
        return base + '/Items/' + id + '/Images/Primary?tag=' + tag + '&maxWidth=512';
    }

    function readAsDataUrl(blob) {
        return new Promise(function (resolve, reject) {
            var reader = new FileReader();
            reader.onload = function () {
                resolve(reader.result);
            };
            reader.onerror = function () {
                reject(reader.error);
            };
            reader.readAsDataURL(blob);
        });
    }

    class InputPlugin {
        constructor(options) {
            options = options || {};
            this.name = 'Input Plugin';
            this.type = 'input';
            this.id = 'inputPlugin';
            this.playbackManager = options.playbackManager;
            this.inputManager = options.inputManager;

            this.positionTracking = null;
            this.artworkAbortController = null;
            this.pendingArtworkUrl = null;
            this.attachedPlayer = null;
            this._manager = null;

            var self = this;
            this._playerHandlers = {
                playing: function () {
                    var player = self.attachedPlayer;
                    native('notifyPlaybackState', 'Playing');
                    self.updateQueueState();
                    self._sendPosition();
                    self.resetPositionTracking();
                    native('notifyRateChange', self._rate(player));
                },
                pause: function () {
                    native('notifyPlaybackState', 'Paused');
                    self._sendPosition();
                },
                ratechange: function () {
                    native('notifyRateChange', self._rate(self.attachedPlayer));
                    self._sendPosition();
                    self.resetPositionTracking();
                },
                timeupdate: function () {
                    self.checkPositionDrift();
                }
            };
            this._managerHandlers = {
                playbackstart: function (e, player) {
                    self._onPlaybackStart(player);
                },
                playbackstop: function (e, stopInfo) {
                    self.stopPositionUpdates();
                    if (!(stopInfo && stopInfo.nextMediaType)) {
                        native('notifyPlaybackState', 'Stopped');
                    }
                    self.updateQueueState();
                },
                queuechange: function () {
                    self.updateQueueState();
                }
            };
            this._inputHandlers = {
                hostInput: function (actions) {
                    self._onHostInput(actions);
                },
                positionSeek: function (ms) {
                    self._onPositionSeek(ms);
                },
                rateChanged: function (rate) {
                    var player = self._currentPlayer();
                    if (player && typeof player.setPlaybackRate === 'function') {
                        player.setPlaybackRate(rate);
                    }
                }
            };

            if (this.playbackManager && window.Events) {
                this.setupEvents(this.playbackManager);
            }
        }

        _currentPlayer() {
            var manager = this.playbackManager;
            if (manager && typeof manager.getCurrentPlayer === 'function') {
                return manager.getCurrentPlayer() || this.attachedPlayer;
            }
            return this.attachedPlayer;
        }

        _currentTime() {
            var manager = this.playbackManager;
            return manager && typeof manager.currentTime === 'function'
                ? manager.currentTime(this._currentPlayer()) : undefined;
        }

        _rate(player) {
            player = player || this._currentPlayer();
            var rate = player && typeof player.getPlaybackRate === 'function' ? player.getPlaybackRate() : null;
            return rate || 1.0;
        }

        _sendPosition() {
            var position = this._currentTime();
            if (isPosition(position)) {
                native('notifyPosition', Math.floor(position));
            }
        }

        notifyMetadata(item) {
            if (!item) {
                return;
            }
            native('notifyMetadata', JSON.stringify({
                Name: item.Name || '',
                Type: item.Type || '',
                MediaType: item.MediaType || '',
                SeriesName: item.SeriesName || '',
                SeasonName: item.SeasonName || '',
                Album: item.Album || '',
                Artists: item.Artists || [],
                IndexNumber: item.IndexNumber || 0,
                RunTimeTicks: item.RunTimeTicks || 0,
                Id: item.Id || ''
            }));
            this.fetchAlbumArt(item);
        }

        getImageUrl(item, base) {
            if (item.Type === 'Episode') {
                if (item.SeriesId && item.SeriesPrimaryImageTag) {
                    return primaryImage(base, item.SeriesId, item.SeriesPrimaryImageTag);
                }
                if (item.SeasonId && item.SeasonPrimaryImageTag) {
                    return primaryImage(base, item.SeasonId, item.SeasonPrimaryImageTag);
                }
            }
            if ((item.MediaType === 'Audio' || item.Type === 'Audio') && item.AlbumId && item.AlbumPrimaryImageTag) {
                return primaryImage(base, item.AlbumId, item.AlbumPrimaryImageTag);
            }
            if (item.ImageTags && item.ImageTags.Primary && item.Id) {
                return primaryImage(base, item.Id, item.ImageTags.Primary);
            }
            if (item.BackdropImageTags && item.BackdropImageTags.length && item.Id) {
                return base + '/Items/' + item.Id + '/Images/Backdrop/0?tag=' + item.BackdropImageTags[0] + '&maxWidth=512';
            }
            return null;
        }

        fetchAlbumArt(item) {
            var client = window.ApiClient;
            var base = client && typeof client.serverAddress === 'function' ? client.serverAddress() : null;
            var url = base ? this.getImageUrl(item, base) : null;
            // The same picture already on its way is left to arrive.
            if (url && url === this.pendingArtworkUrl) {
                return;
            }
            if (this.artworkAbortController) {
                this.artworkAbortController.abort();
                this.artworkAbortController = null;
                this.pendingArtworkUrl = null;
            }
            if (!url) {
                return;
            }

            var self = this;
            var controller = new AbortController();
            this.artworkAbortController = controller;
            this.pendingArtworkUrl = url;
            fetch(url, { signal: controller.signal }).then(function (response) {
                if (!response.ok) {
                    throw new Error('HTTP ' + response.status);
                }
                return response.blob();
            }).then(readAsDataUrl).then(function (dataUrl) {
                if (!controller.signal.aborted) {
                    native('notifyArtwork', dataUrl);
                }
            }).catch(function (err) {
                if (controller.signal.aborted || (err && err.name === 'AbortError')) {
                    console.debug('[Media] Album art fetch aborted');
                } else {
                    console.warn('[Media] Album art fetch failed:', err && err.message);
                }
            }).then(function () {
                if (self.artworkAbortController === controller) {
                    self.artworkAbortController = null;
                    self.pendingArtworkUrl = null;
                }
            });
        }

        _track(send) {
            var position = this._currentTime();
            if (!isPosition(position)) {
                return;
            }
            if (send) {
                native('notifyPosition', Math.floor(position));
            }
            this.positionTracking = { startTime: Date.now(), startPosition: position, rate: this._rate() };
        }

        startPositionUpdates() {
            this._track(true);
        }

        resetPositionTracking() {
            this._track(false);
        }

        stopPositionUpdates() {
            this.positionTracking = null;
        }

        // The media controls extrapolate the position themselves; they only
        // need telling when playback stops following that line.
        checkPositionDrift() {
            var tracking = this.positionTracking;
            var actual = this._currentTime();
            if (!tracking || !isPosition(actual)) {
                return;
            }
            var expected = tracking.startPosition + (Date.now() - tracking.startTime) * tracking.rate;
            var drift = actual - expected;
            if (Math.abs(drift) <= DRIFT_LIMIT_MS) {
                return;
            }
            if (drift > 0) {
                native('notifySeek', Math.floor(actual));
            } else {
                native('notifyRateChange', 0.0);
                native('notifyPosition', Math.floor(actual));
            }
            this.resetPositionTracking();
        }

        updateQueueState() {
            try {
                var manager = this.playbackManager;
                var queue = manager && manager._playQueueManager;
                var list = queue && queue.getPlaylist();
                var index = queue && queue.getCurrentPlaylistIndex();
                if (!list || !list.length || typeof index !== 'number' || index < 0) {
                    console.warn('[Media] updateQueueState: queue invalid (idx=' + index + ' len=' +
                        (list ? list.length : list) + '), keeping last state');
                    return;
                }
                var current = typeof manager.currentItem === 'function'
                    ? manager.currentItem(this._currentPlayer()) : null;
                current = current || list[index];
                var canGoNext = index < list.length - 1;
                // Previous restarts or steps back in music, so it is always useful there.
                var canGoPrevious = current && current.MediaType === 'Audio' ? true : index > 0;
                native('notifyQueueChange', canGoNext, canGoPrevious);
            } catch (e) {
                console.error('[Media] updateQueueState failed:', e);
            }
        }

        _onPlaybackStart(player) {
            var manager = this.playbackManager;
            var item = typeof manager.currentItem === 'function' ? manager.currentItem(player) : null;
            if (item) {
                this.notifyMetadata(item);
            }
            native('notifyPlaybackState', 'Playing');
            this.startPositionUpdates();
            this.updateQueueState();
            if (player !== this.attachedPlayer) {
                this._detachPlayer();
                this._attachPlayer(player);
            }
        }

        _attachPlayer(player) {
            this.attachedPlayer = player || null;
            if (!player) {
                return;
            }
            var handlers = this._playerHandlers;
            PLAYER_EVENTS.forEach(function (name) {
                window.Events.on(player, name, handlers[name]);
            });
        }

        _detachPlayer() {
            var player = this.attachedPlayer;
            this.attachedPlayer = null;
            if (!player) {
                return;
            }
            var handlers = this._playerHandlers;
            PLAYER_EVENTS.forEach(function (name) {
                window.Events.off(player, name, handlers[name]);
            });
        }

        _onHostInput(actions) {
            var inputManager = this.inputManager;
            if (!inputManager || typeof inputManager.handleCommand !== 'function') {
                return;
            }
            [].concat(actions || []).forEach(function (action) {
                var command = Object.prototype.hasOwnProperty.call(HOST_COMMANDS, action) ? HOST_COMMANDS[action] : action;
                inputManager.handleCommand(command, {});
            });
        }

        _onPositionSeek(ms) {
            var manager = this.playbackManager;
            var player = this._currentPlayer();
            var duration = player && typeof manager.duration === 'function' ? manager.duration(player) : 0;
            if (player && duration > 0) {
                // The duration is in ticks of 100 ns.
                manager.seekPercent(ms * 10000 / duration * 100, player);
            }
        }

        setupEvents(manager) {
            var events = window.Events;
            this._manager = manager;
            events.on(manager, 'playbackstart', this._managerHandlers.playbackstart);
            events.on(manager, 'playbackstop', this._managerHandlers.playbackstop);
            var queuechange = this._managerHandlers.queuechange;
            QUEUE_EVENTS.forEach(function (name) {
                events.on(manager, name, queuechange);
            });
            var input = window.api && window.api.input;
            if (input) {
                input.hostInput.connect(this._inputHandlers.hostInput);
                input.positionSeek.connect(this._inputHandlers.positionSeek);
                input.rateChanged.connect(this._inputHandlers.rateChanged);
            }
        }

        destroy() {
            this.stopPositionUpdates();
            if (this.artworkAbortController) {
                this.artworkAbortController.abort();
                this.artworkAbortController = null;
            }
            this._detachPlayer();
            var manager = this._manager;
            var events = window.Events;
            if (manager && events) {
                events.off(manager, 'playbackstart', this._managerHandlers.playbackstart);
                events.off(manager, 'playbackstop', this._managerHandlers.playbackstop);
                var queuechange = this._managerHandlers.queuechange;
                QUEUE_EVENTS.forEach(function (name) {
                    events.off(manager, name, queuechange);
                });
            }
            var input = window.api && window.api.input;
            if (input) {
                input.hostInput.disconnect(this._inputHandlers.hostInput);
                input.positionSeek.disconnect(this._inputHandlers.positionSeek);
                input.rateChanged.disconnect(this._inputHandlers.rateChanged);
            }
            this._manager = null;
        }
    }

    window._inputPlugin = InputPlugin;
})();
