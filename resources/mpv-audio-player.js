// Audio player plugin of the web client, played by the native player.
(function () {
    'use strict';

    var Base = window.MpvPlayerBase;

    var FADE_STEP = 15;
    var FADE_INTERVAL_MS = 100;

    // One fade at a time for the whole page: a new one replaces the old.
    var fadeTimer = null;

    function cancelFade() {
        if (fadeTimer !== null) {
            clearTimeout(fadeTimer);
            fadeTimer = null;
        }
    }

    class MpvAudioPlayer extends Base {
        constructor(options) {
            super(options);
            this.id = 'mpvaudioplayer';
            this.logTag = 'Audio';
            this.name = 'MPV Audio Player';
            this.syncPlayWrapAs = 'htmlaudioplayer';
            this.useServerPlaybackInfoForAudio = true;
            this._isFadingOut = false;

            var self = this;
            this.handlers.onPlaying = function () {
                if (!self._started) {
                    self._started = true;
                    var saved = self.getSavedVolume() * 100;
                    self.setVolume(saved, saved !== self._volume);
                }
                self.setPlaybackRate(self.getPlaybackRate());
                self._playingTail();
            };
            this.handlers.onTimeUpdate = function (ms) {
                if (self._isFadingOut) {
                    return;
                }
                self._seeking = false;
                self._currentTime = ms;
                self._fire('timeupdate');
            };
        }

        get mediaType() {
            return 'music';
        }

        play(options) {
            this._started = false;
            this._currentTime = null;
            this._duration = undefined;
            this.connectSignals();
            return this.setCurrentSrc(options);
        }

        _fadeOut() {
            var self = this;
            cancelFade();
            this._isFadingOut = true;
            return new Promise(function (resolve) {
                (function step() {
                    var volume = Math.max(0, self._volume - FADE_STEP);
                    self.setVolume(volume, false);
                    if (volume <= 0) {
                        fadeTimer = null;
                        self._isFadingOut = false;
                        resolve();
                    } else {
                        fadeTimer = setTimeout(step, FADE_INTERVAL_MS);
                    }
                })();
            });
        }

        stop(destroy) {
            cancelFade();
            this._isFadingOut = false;
            if (!this._currentSrc) {
                return Promise.resolve();
            }
            if (!destroy) {
                this.pause();
                this.onEndedInternal();
                return Promise.resolve();
            }
            var self = this;
            var volumeBeforeFade = this._volume;
            return this._fadeOut().then(function () {
                self.pause();
                self.setVolume(volumeBeforeFade, false);
                self.onEndedInternal();
                self.destroy();
            });
        }

        destroy() {
            window.api.player.stop();
            this.disconnectSignals();
            this._duration = undefined;
        }

        canPlayMediaType(mediaType) {
            return String(mediaType || '').toLowerCase() === 'audio';
        }

        supports(feature) {
            return feature === 'PlaybackRate';
        }
    }

    window._mpvAudioPlayer = MpvAudioPlayer;
})();
