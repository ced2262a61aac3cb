// Video player plugin of the web client, played by the native player under
// a transparent page.
(function () {
    'use strict';

    var Base = window.MpvPlayerBase;
    var TRACK_DISABLE = Base.TRACK_DISABLE;

    var CONTAINER_STYLE = 'position:fixed;top:0;bottom:0;left:0;right:0;display:flex;' +
        'align-items:center;background:transparent;';
    var ZOOM_IN_ANIMATION = 'mpv-video-zoomin 240ms ease-in normal';

    function posterStyle(backdropUrl) {
        var background = backdropUrl ? "#000 url('" + backdropUrl + "') center/cover no-repeat" : '#000';
        return 'position:absolute;top:0;left:0;right:0;bottom:0;background:' + background + ';';
    }

    function makePoster(backdropUrl) {
        var poster = document.createElement('div');
        poster.className = 'mpvPoster';
        poster.style.cssText = posterStyle(backdropUrl);
        return poster;
    }

    function streamsOf(options) {
        return options && options.mediaSource && options.mediaSource.MediaStreams || [];
    }

    function findStream(streams, index) {
        for (var i = 0; i < streams.length; i++) {
            if (streams[i].Index === index) {
                return streams[i];
            }
        }
        return null;
    }

    // Position of a stream among the file's own (not external) streams of its type.
    function relativeNumber(streams, index, type) {
        var count = 0;
        for (var i = 0; i < streams.length; i++) {
            var stream = streams[i];
            if (stream.Type !== type || stream.IsExternal) {
                continue;
            }
            count++;
            if (stream.Index === index) {
                return count;
            }
        }
        return null;
    }

    function isDeliveredExternally(stream) {
        return !!(stream && stream.DeliveryMethod === 'External' && stream.DeliveryUrl);
    }

    // Either an external URL or a track number for the default stream of a type.
    function chooseTrack(streams, index, type) {
        var stream = findStream(streams, index);
        if (isDeliveredExternally(stream)) {
            return { track: TRACK_DISABLE, url: stream.DeliveryUrl };
        }
        var number = relativeNumber(streams, index, type);
        return { track: number === null ? TRACK_DISABLE : number, url: null };
    }

    function waitForAnimation(element) {
        return new Promise(function (resolve) {
            var done = false;
            function finish() {
                if (!done) {
                    done = true;
                    element.removeEventListener('animationend', finish);
                    element.removeEventListener('animationcancel', finish);
                    resolve();
                }
            }
            element.addEventListener('animationend', finish);
            element.addEventListener('animationcancel', finish);
            element.style.animation = ZOOM_IN_ANIMATION;
            // A page without the keyframes never reports an end.
            if (getComputedStyle(element).animationName === 'none') {
                finish();
            }
        });
    }

    class MpvVideoPlayer extends Base {
        constructor(options) {
            super(options);
            options = options || {};
            this.loading = options.loading;
            this.appRouter = options.appRouter;
            this.globalize = options.globalize;
            this.dashboard = options.dashboard;
            this.playbackManager = options.playbackManager;

            this.id = 'mpvvideoplayer';
            this.logTag = 'Video';
            this.name = 'MPV Video Player';
            this.syncPlayWrapAs = 'htmlvideoplayer';
            this.priority = -1;
            this.useFullSubtitleUrls = true;
            this.isLocalPlayer = true;
            this.isFetching = false;

            this._videoDialog = null;
            this._timeUpdated = false;
            this._endedPending = false;
            this._currentAspectRatio = null;
            this._currentSubtitleOffset = 0;
            this._showSubtitleOffset = false;
            this._forceServerReload = false;

            var dashboard = this.dashboard;
            this.setTransparency = dashboard && dashboard.default &&
                typeof dashboard.default.setBackdropTransparency === 'function'
                ? dashboard.default.setBackdropTransparency.bind(dashboard)
                : function () {};

            var self = this;
            this.handlers.onPlaying = function () {
                self._onPlaying();
            };
            this.handlers.onTimeUpdate = function (ms) {
                if (ms) {
                    self._timeUpdated = true;
                }
                self._seeking = false;
                self._currentTime = ms;
                self._fire('timeupdate');
            };
            this.handlers.onEnded = function () {
                if (self._endedPending) {
                    return;
                }
                self._endedPending = true;
                self.onEndedInternal();
            };
            this.handlers.onError = function (error) {
                self.removeMediaDialog();
                console.error('[Media] [' + self.logTag + '] playback error:', error);
                self._fire('error', [{ type: 'mediadecodeerror' }]);
            };

            window._mpvVideoPlayerInstance = this;
        }

        get mediaType() {
            return 'video';
        }

        _onPlaying() {
            if (!this._started) {
                this._started = true;
                if (this.loading) {
                    this.loading.hide();
                }
                var dialog = this._videoDialog;
                if (dialog) {
                    dialog.querySelectorAll('.mpvPoster').forEach(function (poster) {
                        poster.remove();
                    });
                }
                if (this._currentPlayOptions && this._currentPlayOptions.fullscreen) {
                    if (this.appRouter) {
                        this.appRouter.showVideoOsd();
                    }
                    if (dialog) {
                        dialog.style.zIndex = '';
                    }
                }
                window.api.player.setVideoRectangle(0, 0, 0, 0);
            }
            this._playingTail();
        }

        _resolveTracks(options) {
            var source = options.mediaSource || {};
            var streams = streamsOf(options);
            var result = {
                video: 1,
                audio: TRACK_DISABLE,
                subtitle: TRACK_DISABLE,
                externalAudioUrl: null,
                externalSubtitleUrl: null
            };

            var audioIndex = typeof source.DefaultAudioStreamIndex === 'number' ? source.DefaultAudioStreamIndex : -1;
            if (audioIndex < 0) {
                var firstAudio = streams.find(function (s) {
                    return s.Type === 'Audio' && !s.IsExternal;
                }) || streams.find(function (s) {
                    return s.Type === 'Audio';
                });
                if (firstAudio) {
                    audioIndex = firstAudio.Index;
                }
            }
            if (options.playMethod === 'Transcode') {
                // The server sends exactly one audio track in a transcode.
                result.audio = 1;
            } else if (audioIndex >= 0) {
                var audio = chooseTrack(streams, audioIndex, 'Audio');
                result.audio = audio.track;
                result.externalAudioUrl = audio.url;
            }

            var subtitleIndex = typeof source.DefaultSubtitleStreamIndex === 'number' ? source.DefaultSubtitleStreamIndex : -1;
            if (subtitleIndex >= 0) {
                var subtitle = chooseTrack(streams, subtitleIndex, 'Subtitle');
                result.subtitle = subtitle.track;
                result.externalSubtitleUrl = subtitle.url;
            }
            return result;
        }

        _beforeLoad(options) {
            window.api.player.setAspectMode(options.aspectRatio || this.getAspectRatio());
        }

        async play(options) {
            this._started = false;
            this._timeUpdated = false;
            this._currentTime = null;
            this._endedPending = false;
            if (options.resetSubtitleOffset !== false) {
                this.resetSubtitleOffset();
            }
            if (options.fullscreen && this.loading) {
                this.loading.show();
            }
            await this.createMediaElement(options);
            await this.setCurrentSrc(options);
            if (options.playMethod !== 'Transcode') {
                var externalAudio = streamsOf(options).find(function (s) {
                    return s.Type === 'Audio' && s.IsExternal;
                });
                if (externalAudio) {
                    this.setAudioStreamIndex(externalAudio.Index);
                }
            }
        }

        async createMediaElement(options) {
            var dialog = document.querySelector('.videoPlayerContainer');
            var isNew = !dialog;
            if (isNew) {
                this._native('playerOsdActive', true);
                dialog = document.createElement('div');
                dialog.classList.add('videoPlayerContainer');
                dialog.style.cssText = CONTAINER_STYLE;
                if (options.fullscreen) {
                    dialog.style.zIndex = '1000';
                }
                document.body.insertBefore(dialog, document.body.firstChild);
                this.connectSignals();
                this._native('notifyRateChange', this.getPlaybackRate());
            }
            this._videoDialog = dialog;

            dialog.querySelectorAll('.mpvPoster').forEach(function (poster) {
                poster.remove();
            });
            dialog.appendChild(makePoster(options.backdropUrl));

            if (isNew) {
                if (options.fullscreen) {
                    await waitForAnimation(dialog);
                }
                this.setTransparency(2);
            }
            if (options.fullscreen) {
                document.body.classList.add('hide-scroll');
            }
            return dialog;
        }

        stop(destroy) {
            var dialog = this._videoDialog;
            var backdropUrl = this._currentPlayOptions && this._currentPlayOptions.backdropUrl;
            if (!destroy && dialog && backdropUrl && !dialog.querySelector('.mpvPoster')) {
                dialog.appendChild(makePoster(backdropUrl));
            }
            window.api.player.stop();
            this.handlers.onEnded();
            if (destroy) {
                this.destroy();
            }
            return Promise.resolve();
        }

        removeMediaDialog() {
            window.api.player.stop();
            this._native('playerOsdActive', false);
            window.api.player.setVideoRectangle(-1, 0, 0, 0);
            document.body.classList.remove('hide-scroll');
            this.setTransparency(0);
            var dialog = this._videoDialog || document.querySelector('.videoPlayerContainer');
            if (dialog) {
                dialog.remove();
            }
            this._videoDialog = null;
        }

        destroy() {
            this.removeMediaDialog();
            this.disconnectSignals();
            this._currentAspectRatio = null;
        }

        setSubtitleStreamIndex(index) {
            if (index === null || index === undefined || index < 0) {
                window.api.player.setSubtitleStream(TRACK_DISABLE);
                return;
            }
            var streams = streamsOf(this._currentPlayOptions);
            var stream = findStream(streams, index);
            if (isDeliveredExternally(stream)) {
                window.api.player.addSubtitleStream(stream.DeliveryUrl);
                return;
            }
            var number = relativeNumber(streams, index, 'Subtitle');
            window.api.player.setSubtitleStream(number === null ? TRACK_DISABLE : number);
        }

        setSecondarySubtitleStreamIndex() {}

        setAudioStreamIndex(index) {
            if (index === null || index === undefined || index < 0) {
                window.api.player.setAudioStream(TRACK_DISABLE);
                return;
            }
            var streams = streamsOf(this._currentPlayOptions);
            var stream = findStream(streams, index);
            if (stream && stream.IsExternal) {
                // The server must build a new stream that carries this track:
                // refusing the switch here makes the web client ask for one.
                this._forceServerReload = true;
                try {
                    this.playbackManager.setAudioStreamIndex(index, this);
                } finally {
                    this._forceServerReload = false;
                }
                return;
            }
            var number = relativeNumber(streams, index, 'Audio');
            window.api.player.setAudioStream(number === null ? TRACK_DISABLE : number);
        }

        canSetAudioStreamIndex() {
            return !this._forceServerReload;
        }

        resetSubtitleOffset() {
            this._currentSubtitleOffset = 0;
            window.api.player.setSubtitleDelay(0);
        }

        enableShowingSubtitleOffset() {
            this._showSubtitleOffset = true;
        }

        disableShowingSubtitleOffset() {
            this._showSubtitleOffset = false;
        }

        isShowingSubtitleOffsetEnabled() {
            return this._showSubtitleOffset;
        }

        setSubtitleOffset(offset) {
            var seconds = parseFloat(offset);
            if (isNaN(seconds)) {
                seconds = 0;
            }
            this._currentSubtitleOffset = seconds;
            window.api.player.setSubtitleDelay(Math.round(seconds * 1000));
        }

        getSubtitleOffset() {
            return this._currentSubtitleOffset;
        }

        canPlayMediaType(mediaType) {
            return String(mediaType || '').toLowerCase() === 'video';
        }

        canPlayItem(item) {
            return this.canPlayMediaType(item && item.MediaType);
        }

        supportsPlayMethod() {
            return true;
        }

        static getSupportedFeatures() {
            return ['PlaybackRate', 'SetAspectRatio'];
        }

        supports(feature) {
            return MpvVideoPlayer.getSupportedFeatures().indexOf(feature) >= 0;
        }

        isFullscreen() {
            return window._isFullscreen === true;
        }

        toggleFullscreen() {
            this._native('toggleFullscreen');
        }

        setPlaybackRate(rate) {
            super.setPlaybackRate(rate);
            this._native('notifyRateChange', rate);
        }

        getSupportedAspectRatios() {
            var translate = this.globalize && typeof this.globalize.translate === 'function'
                ? this.globalize.translate.bind(this.globalize)
                : function (key) {
                    return key;
                };
            return [
                { name: translate('Auto'), id: 'auto' },
                { name: translate('AspectRatioCover'), id: 'cover' },
                { name: translate('AspectRatioFill'), id: 'fill' }
            ];
        }

        getAspectRatio() {
            var settings = this.appSettings;
            var value = settings && typeof settings.aspectRatio === 'function'
                ? settings.aspectRatio()
                : this._currentAspectRatio;
            return value || 'auto';
        }

        setAspectRatio(value) {
            var settings = this.appSettings;
            if (settings && typeof settings.aspectRatio === 'function') {
                settings.aspectRatio(value);
            } else {
                this._currentAspectRatio = value;
            }
            window.api.player.setAspectMode(value);
        }

        supportsPictureInPicture() {
            return false;
        }

        isPictureInPictureEnabled() {
            return false;
        }

        setPictureInPictureEnabled() {}

        isAirPlayEnabled() {
            return false;
        }

        setAirPlayEnabled() {}

        setBrightness() {}

        getBrightness() {
            return 100;
        }

        getStats() {
            return Promise.resolve({ categories: [] });
        }
    }

    window._mpvVideoPlayer = MpvVideoPlayer;
})();
