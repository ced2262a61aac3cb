// Shared part of the web client's player plugins that drive the native
// player: signal wiring, load, position, volume and rate.
(function () {
    'use strict';

    var SIGNAL_HANDLERS = [
        ['playing', 'onPlaying'],
        ['positionUpdate', 'onTimeUpdate'],
        ['seeking', 'onSeeking'],
        ['finished', 'onEnded'],
        ['updateDuration', 'onDuration'],
        ['error', 'onError'],
        ['paused', 'onPause']
    ];

    var SUPPORTED_RATES = [0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0];

    class MpvPlayerBase {
        constructor(options) {
            options = options || {};
            this.events = options.events;
            this.appHost = options.appHost;
            this.appSettings = options.appSettings;

            this.type = 'mediaplayer';
            this._duration = undefined;
            this._currentTime = null;
            this._paused = false;
            this._volume = 100;
            this._playRate = 1;
            this._muted = false;
            this._hasConnection = false;
            this._seeking = false;
            this._currentSrc = null;
            this._currentPlayOptions = null;
            this._started = false;

            var self = this;
            this.handlers = {
                onPlaying: null,
                onTimeUpdate: null,
                onSeeking: function () {
                    self._seeking = true;
                },
                onEnded: function () {
                    self.onEndedInternal();
                },
                onPause: function () {
                    self._paused = true;
                    self._fire('pause');
                },
                onDuration: function (duration) {
                    self._duration = duration;
                },
                onError: function (error) {
                    console.error('[Media] [' + self.logTag + '] playback error:', error);
                    self._fire('error', [{ type: 'mediadecodeerror' }]);
                }
            };

            this.setVolume(this.getSavedVolume() * 100, false);
        }

        get mediaType() {
            return null;
        }

        _fire(name, args) {
            if (this.events && typeof this.events.trigger === 'function') {
                this.events.trigger(this, name, args);
            }
        }

        _native(name) {
            var bridge = window.cvpNative;
            if (bridge && typeof bridge[name] === 'function') {
                bridge[name].apply(bridge, Array.prototype.slice.call(arguments, 1));
            }
        }

        connectSignals() {
            if (this._hasConnection) {
                return;
            }
            this._hasConnection = true;
            var player = window.api.player;
            var handlers = this.handlers;
            SIGNAL_HANDLERS.forEach(function (pair) {
                player[pair[0]].connect(handlers[pair[1]]);
            });
        }

        disconnectSignals() {
            if (!this._hasConnection) {
                return;
            }
            this._hasConnection = false;
            var player = window.api.player;
            var handlers = this.handlers;
            SIGNAL_HANDLERS.forEach(function (pair) {
                player[pair[0]].disconnect(handlers[pair[1]]);
            });
        }

        // What every playing signal ends with, after the player's own work.
        _playingTail() {
            if (this._paused) {
                this._paused = false;
                this._fire('unpause');
            }
            this._fire('playing');
        }

        onEndedInternal() {
            this._fire('stopped', [{ src: this._currentSrc }]);
            this._currentTime = null;
            this._currentSrc = null;
            this._currentPlayOptions = null;
        }

        currentSrc() {
            return this._currentSrc;
        }

        getDeviceProfile(item, options) {
            if (this.appHost && typeof this.appHost.getDeviceProfile === 'function') {
                return Promise.resolve(this.appHost.getDeviceProfile(item, options));
            }
            return Promise.resolve({});
        }

        _resolveTracks() {
            // Video stays off for audio: a music file with embedded cover art
            // would otherwise play as a short video and end early.
            return {
                video: MpvPlayerBase.TRACK_DISABLE,
                audio: 1,
                subtitle: MpvPlayerBase.TRACK_DISABLE,
                externalAudioUrl: null,
                externalSubtitleUrl: null
            };
        }

        _beforeLoad() {}

        setCurrentSrc(options) {
            var url = options.url;
            this._currentSrc = url;
            console.debug('[Media] [' + this.logTag + '] source:', url);

            var startMilliseconds = Math.round((options.playerStartPositionTicks || 0) / 10000);
            this._currentTime = startMilliseconds;
            this._currentPlayOptions = options;

            var tracks = this._resolveTracks(options);
            this._beforeLoad(options);

            var mediaType = this.mediaType;
            return new Promise(function (resolve) {
                window.api.player.load(url, {
                    startMilliseconds: startMilliseconds,
                    autoplay: true,
                    isInfiniteStream: !!(options.mediaSource && options.mediaSource.IsInfiniteStream)
                }, { type: mediaType, metadata: options.item },
                tracks.video, tracks.audio, tracks.subtitle,
                tracks.externalAudioUrl, tracks.externalSubtitleUrl, resolve);
            });
        }

        pause() {
            window.api.player.pause();
        }

        resume() {
            this._paused = false;
            window.api.player.play();
        }

        unpause() {
            window.api.player.play();
        }

        paused() {
            return this._paused;
        }

        currentTime(value) {
            if (value !== undefined && value !== null) {
                this._currentTime = value;
                window.api.player.seekTo(value);
                return;
            }
            return this._currentTime;
        }

        currentTimeAsync() {
            return new Promise(function (resolve) {
                window.api.player.getPosition(resolve);
            });
        }

        duration() {
            return this._duration ? this._duration : null;
        }

        seekable() {
            return !!this._duration;
        }

        getBufferedRanges() {
            return window._bufferedRanges || [];
        }

        setPlaybackRate(rate) {
            this._playRate = rate;
            // Thousandths cross the bridge as an integer.
            window.api.player.setPlaybackRate(rate * 1000);
        }

        getPlaybackRate() {
            return this._playRate || 1;
        }

        getSupportedPlaybackRates() {
            return SUPPORTED_RATES.map(function (rate) {
                return { name: rate + 'x', id: rate };
            });
        }

        getSavedVolume() {
            var saved = this.appSettings && typeof this.appSettings.get === 'function'
                ? Number(this.appSettings.get('volume')) : 0;
            return saved || 1;
        }

        saveVolume(value) {
            if (value && this.appSettings && typeof this.appSettings.set === 'function') {
                this.appSettings.set('volume', value);
            }
        }

        setVolume(value, save) {
            var volume = Number(value);
            if (isNaN(volume)) {
                return;
            }
            this._volume = volume;
            if (save !== false) {
                // A muted-by-volume player comes back at full volume next time.
                this.saveVolume((volume || 100) / 100);
                this._fire('volumechange');
            }
            window.api.player.setVolume(volume);
        }

        getVolume() {
            return this._volume;
        }

        volumeUp() {
            this.setVolume(Math.min(this.getVolume() + 2, 100));
        }

        volumeDown() {
            this.setVolume(Math.max(this.getVolume() - 2, 0));
        }

        setMute(mute, fire) {
            this._muted = mute;
            window.api.player.setMuted(mute);
            if (fire !== false) {
                this._fire('volumechange');
            }
        }

        isMuted() {
            return this._muted;
        }
    }

    // Track numbers count the file's tracks of one type from 1; 0 turns the type off.
    MpvPlayerBase.TRACK_DISABLE = 0;

    window.MpvPlayerBase = MpvPlayerBase;
})();
