// Host side of the web client: the native shell object, the player plugin
// entry points, window.api and the receivers of calls made by native code.
// Injected first into every page of the main browser, before the web client
// runs. The quoted tokens below are filled in by the native side beforehand.
(function () {
    'use strict';

    console.debug('[Media] Installing native shim...');

    var saved = (function () {
        try {
            return JSON.parse('__SETTINGS_JSON__') || {};
        } catch (e) {
            console.error('[Media] Saved settings unreadable:', e);
            return {};
        }
    })();

    // The profile is a bare object literal; a page without one must still run.
    var deviceProfile = (function () {
        try {
            return __DEVICE_PROFILE_JSON__;
        } catch (e) {
            return {};
        }
    })();

    var decorationOptions = __WINDOW_DECORATION_OPTIONS__;
    var decorationMode = __WINDOW_DECORATIONS__;

    var pluginNames = ['mpvVideoPlayer', 'mpvAudioPlayer', 'inputPlugin'];
    var playerState = { position: 0, duration: 0, volume: 100, muted: false, paused: false };
    var isMac = typeof navigator.platform === 'string' && navigator.platform.indexOf('Mac') === 0;

    function native(name) {
        var bridge = window.cvpNative;
        if (!bridge || typeof bridge[name] !== 'function') {
            return;
        }
        bridge[name].apply(bridge, Array.prototype.slice.call(arguments, 1));
    }

    function createSignal(name) {
        var listeners = [];
        function signal() {
            var args = arguments;
            listeners.slice().forEach(function (listener) {
                try {
                    listener.apply(null, args);
                } catch (e) {
                    console.error('[Media] [Signal] ' + name + ' error:', e);
                }
            });
        }
        signal.connect = function (listener) {
            listeners.push(listener);
            console.debug('[Media] [Signal] ' + name + ' listeners:', listeners.length);
        };
        signal.disconnect = function (listener) {
            var at = listeners.indexOf(listener);
            if (at >= 0) {
                listeners.splice(at, 1);
            }
            console.debug('[Media] [Signal] ' + name + ' listeners:', listeners.length);
        };
        return signal;
    }

    function signals(names) {
        var out = {};
        names.forEach(function (name) {
            out[name] = createSignal(name);
        });
        return out;
    }

    // ---- cvpInfo: the settings the client settings page shows ----

    var deviceName = saved.deviceName || saved.deviceNameDefault;

    var settingsDescriptions = {
        playback: [{
            key: 'hwdec',
            displayName: 'Hardware Decoding',
            options: saved.hwdecOptions,
            help: 'Hardware video decoding mode. Use "auto" for automatic detection or "no" to disable.'
        }],
        audio: [{
            key: 'audioPassthrough',
            displayName: 'Audio Passthrough',
            inputType: 'textarea',
            help: 'Comma-separated list of codecs to pass through to the audio device (e.g. ac3,eac3,dts-hd,truehd). Leave empty to disable.'
        }, {
            key: 'audioExclusive',
            displayName: 'Exclusive Audio Output',
            help: 'Take exclusive control of the audio device during playback. May reduce latency but prevents other apps from playing audio.'
        }, {
            key: 'audioChannels',
            displayName: 'Audio Channel Layout',
            options: [
                { value: '', title: 'Auto' },
                { value: 'stereo', title: 'Stereo' },
                { value: '5.1', title: '5.1 Surround' },
                { value: '7.1', title: '7.1 Surround' }
            ],
            help: 'Force a specific channel layout. Leave empty for auto-detection.'
        }],
        transcode: [{
            key: 'forceTranscoding',
            displayName: 'Force Transcoding',
            help: 'Always request a transcoded stream from the server, even when direct play would work.'
        }],
        advanced: [{
            key: 'hideScrollbar',
            displayName: 'Hide Scrollbar',
            help: 'Hide scrollbars throughout the app. Scrolling with the wheel, trackpad, and keyboard still works. Requires restart.'
        }, {
            key: 'deviceName',
            displayName: 'Device Name',
            inputType: 'text',
            maxLength: 64,
            placeholder: saved.deviceNameDefault,
            help: 'Identifies this machine to the server. Leave blank to use the system hostname.'
        }, {
            key: 'logLevel',
            displayName: 'Log Level',
            options: [
                { value: '', title: 'Default (Info)' },
                { value: 'verbose', title: 'Verbose' },
                { value: 'debug', title: 'Debug' },
                { value: 'warn', title: 'Warning' },
                { value: 'error', title: 'Error' }
            ],
            help: 'Set the application log verbosity level.'
        }]
    };

    if (isMac) {
        settingsDescriptions.advanced.unshift({
            key: 'transparentTitlebar',
            displayName: 'Transparent Titlebar',
            help: 'Overlay traffic light buttons on the window content instead of a separate titlebar. Requires restart.'
        });
    }

    var decorationTitles = {
        csd: 'In-app (client-side)',
        server: 'System (server-side)',
        serverThemed: 'System, themed (KDE)'
    };

    if (Array.isArray(decorationOptions) && decorationOptions.length > 1) {
        settingsDescriptions.advanced.unshift({
            key: 'windowDecorations',
            displayName: 'Window Decorations',
            help: 'How the window titlebar is drawn. Changing requires restart.',
            options: [{ value: null, title: 'Auto' }].concat(decorationOptions.map(function (mode) {
                return { value: mode, title: decorationTitles[mode] || mode };
            }))
        });
    }

    window.cvpInfo = {
        version: '__APP_VERSION__',
        deviceName: deviceName,
        mode: 'desktop',
        userAgent: navigator.userAgent,
        scriptPath: '',
        sections: [
            { key: 'playback', order: 0 },
            { key: 'audio', order: 1 },
            { key: 'transcode', order: 2 },
            { key: 'advanced', order: 3 }
        ],
        settings: {
            main: { enableMPV: true, fullscreen: false, userWebClient: '__SERVER_URL__' },
            playback: { hwdec: saved.hwdec || 'auto' },
            audio: {
                audioPassthrough: saved.audioPassthrough || '',
                audioExclusive: saved.audioExclusive || false,
                audioChannels: saved.audioChannels || ''
            },
            transcode: { forceTranscoding: !!saved.forceTranscoding },
            advanced: {
                transparentTitlebar: saved.transparentTitlebar !== false,
                windowDecorations: decorationMode,
                hideScrollbar: saved.hideScrollbar !== false,
                logLevel: saved.logLevel || '',
                deviceName: saved.deviceName || ''
            }
        },
        settingsDescriptions: settingsDescriptions,
        settingsUpdate: [],
        settingsDescriptionsUpdate: []
    };

    // ---- window.api ----

    var player = signals([
        'playing', 'paused', 'finished', 'stopped', 'canceled', 'error', 'buffering',
        'seeking', 'positionUpdate', 'updateDuration', 'stateChanged', 'videoPlaybackActive',
        'windowVisible', 'onVideoRecangleChanged', 'onMetaData'
    ]);

    function logCall(name, argument) {
        console.debug('[Media] player.' + name, argument);
    }

    player.load = function (url, options, streamdata, videoStream, audioStream, subtitleStream,
        externalAudioUrl, externalSubUrl, callback) {
        logCall('load', url);
        options = options || {};
        if (typeof callback === 'function') {
            var done = false;
            var finish = function () {
                player.playing.disconnect(finish);
                player.error.disconnect(finish);
                if (!done) {
                    done = true;
                    callback();
                }
            };
            player.playing.connect(finish);
            player.error.connect(finish);
        }
        var metadata = streamdata && streamdata.metadata ? JSON.stringify(streamdata.metadata) : '{}';
        native('playerLoad', url, options.startMilliseconds, videoStream, audioStream, subtitleStream,
            metadata, externalAudioUrl || '', externalSubUrl || '', !!options.isInfiniteStream);
    };
    player.stop = function () {
        logCall('stop');
        native('playerStop');
    };
    player.pause = function () {
        logCall('pause');
        native('playerPause');
        playerState.paused = true;
    };
    player.play = function () {
        logCall('play');
        native('playerPlay');
        playerState.paused = false;
    };
    player.seekTo = function (ms) {
        logCall('seekTo', ms);
        native('playerSeek', ms);
    };
    player.setVolume = function (volume) {
        logCall('setVolume', volume);
        playerState.volume = volume;
        native('playerSetVolume', volume);
    };
    player.setMuted = function (muted) {
        logCall('setMuted', muted);
        playerState.muted = muted;
        native('playerSetMuted', muted);
    };
    // Callers pass the rate times 1000 so that it crosses the bridge as an integer.
    player.setPlaybackRate = function (rate) {
        logCall('setPlaybackRate', rate);
        native('playerSetSpeed', rate);
    };
    player.setSubtitleStream = function (index) {
        logCall('setSubtitleStream', index);
        native('playerSetSubtitle', index);
    };
    player.setAudioStream = function (index) {
        logCall('setAudioStream', index);
        native('playerSetAudio', index);
    };
    player.addSubtitleStream = function (url) {
        logCall('addSubtitleStream', url);
        native('playerAddSubtitle', url);
    };
    player.addAudioStream = function (url) {
        logCall('addAudioStream', url);
        native('playerAddAudio', url);
    };
    player.setSubtitleDelay = function (ms) {
        logCall('setSubtitleDelay', ms);
        native('playerSetSubtitleDelay', ms / 1000.0);
    };
    player.setAudioDelay = function (ms) {
        logCall('setAudioDelay', ms);
        native('playerSetAudioDelay', ms / 1000.0);
    };
    player.setAspectMode = function (mode) {
        logCall('setAspectMode', mode);
        native('playerSetAspectMode', mode);
    };
    // The video always fills the window; the rectangle is only of interest to a
    // player that draws inside the page.
    player.setVideoRectangle = function (x, y, w, h) {
        logCall('setVideoRectangle', [x, y, w, h]);
    };
    player.getPosition = function (callback) {
        if (typeof callback === 'function') {
            callback(playerState.position);
        }
        return playerState.position;
    };
    player.getDuration = function (callback) {
        if (typeof callback === 'function') {
            callback(playerState.duration);
        }
        return playerState.duration;
    };

    var system = {
        openExternalUrl: function (url) {
            window.open(url, '_blank');
        },
        exit: function () {
            native('appExit');
        },
        cancelServerConnectivity: function () {
            if (window.cvpCheckServerConnectivity && typeof window.cvpCheckServerConnectivity.abort === 'function') {
                window.cvpCheckServerConnectivity.abort();
            }
        }
    };

    function serialiseSetting(value) {
        if (value === null) {
            return null;
        }
        if (typeof value === 'boolean') {
            return value ? 'true' : 'false';
        }
        if (Array.isArray(value)) {
            return JSON.stringify(value);
        }
        return String(value);
    }

    var settings = signals(['sectionValueUpdate', 'groupUpdate']);
    settings.setValue = function (section, key, value, callback) {
        var text = serialiseSetting(value);
        if (text === null) {
            native('setSettingValue', section, key);
        } else {
            native('setSettingValue', section, key, text);
        }
        if (typeof callback === 'function') {
            callback();
        }
    };

    var input = signals(['hostInput', 'positionSeek', 'rateChanged', 'volumeChanged']);
    input.executeActions = function () {};

    window.api = { player: player, system: system, settings: settings, input: input };

    // ---- receivers of native calls ----

    window._isFullscreen = false;
    window._bufferedRanges = [];

    function notifyVideoFullscreen() {
        var instance = window._mpvVideoPlayerInstance;
        if (instance && instance.events && typeof instance.events.trigger === 'function') {
            instance.events.trigger(instance, 'fullscreenchange');
        }
    }

    window._nativeEmit = function (name) {
        var args = Array.prototype.slice.call(arguments, 1);
        console.debug('[Media] _nativeEmit', name, args);
        if (typeof player[name] === 'function') {
            player[name].apply(null, args);
        } else {
            console.error('[Media] Signal not found:', name);
        }
    };
    window._nativeUpdatePosition = function (ms) {
        playerState.position = ms;
        player.positionUpdate(ms);
    };
    window._nativeUpdateDuration = function (ms) {
        playerState.duration = ms;
        player.updateDuration(ms);
    };
    window._nativeFullscreenChanged = function (flag) {
        window._isFullscreen = flag;
        notifyVideoFullscreen();
    };
    window._nativeHostInput = function (actions) {
        input.hostInput(actions);
    };
    window._nativeSetRate = function (rate) {
        input.rateChanged(rate);
    };
    window._nativeSeek = function (ms) {
        input.positionSeek(ms);
    };
    window._nativeUpdateBufferedRanges = function (ranges) {
        window._bufferedRanges = ranges || [];
    };

    // ---- the web client's host object ----

    window.mpvVideoPlayer = function () {
        return window._mpvVideoPlayer;
    };
    window.mpvAudioPlayer = function () {
        return window._mpvAudioPlayer;
    };
    window.inputPlugin = function () {
        return window._inputPlugin;
    };

    var supportedCommands = [
        'fileinput', 'filedownload', 'displaylanguage', 'htmlaudioautoplay', 'htmlvideoautoplay',
        'externallinks', 'multiserver', 'fullscreenchange', 'remotevideo', 'displaymode',
        'exitmenu', 'clientsettings'
    ];

    window.NativeShell = {
        openUrl: function (url) {
            system.openExternalUrl(url);
        },
        downloadFile: function (info) {
            system.openExternalUrl(info.url);
        },
        openClientSettings: function () {
            window._openClientSettings();
        },
        getPlugins: function () {
            return pluginNames.slice();
        },
        AppHost: {
            init: function () {
                return Promise.resolve({
                    deviceName: window.cvpInfo.deviceName,
                    appName: 'Velinor Desktop',
                    appVersion: window.cvpInfo.version
                });
            },
            getDefaultLayout: function () {
                return window.cvpInfo.mode;
            },
            supports: function (command) {
                return supportedCommands.indexOf(String(command).toLowerCase()) >= 0;
            },
            getDeviceProfile: function () {
                return deviceProfile;
            },
            getSyncProfile: function () {
                return deviceProfile;
            },
            appName: function () {
                return 'Velinor Desktop';
            },
            appVersion: function () {
                return window.cvpInfo.version;
            },
            deviceName: function () {
                return window.cvpInfo.deviceName;
            },
            exit: function () {
                system.exit();
            }
        }
    };

    window.initCompleted = Promise.resolve();
    window.apiPromise = Promise.resolve(window.api);

    // ---- page behaviours ----

    document.addEventListener('fullscreenchange', function () {
        var now = !!document.fullscreenElement;
        if (now !== window._isFullscreen) {
            window._isFullscreen = now;
            console.log('[Media] Fullscreen changed:', now);
            notifyVideoFullscreen();
        }
    });

    document.addEventListener('keydown', function (e) {
        if (e.key === 'Escape' && window._isFullscreen) {
            native('toggleFullscreen');
        }
    });

    // Capture phase: the web client stops some mouse events before they bubble.
    var lastPress = { time: 0, x: 0, y: 0 };
    document.addEventListener('mousedown', function (e) {
        if (e.button !== 0 || !e.target || !e.target.classList ||
            !e.target.classList.contains('mainAnimatedPage')) {
            return;
        }
        var now = Date.now();
        var dx = e.clientX - lastPress.x;
        var dy = e.clientY - lastPress.y;
        if (now - lastPress.time < 500 && dx * dx + dy * dy < 25) {
            if (document.querySelector('.videoPlayerContainer')) {
                native('toggleFullscreen');
            }
            lastPress.time = 0;
        } else {
            lastPress = { time: now, x: e.clientX, y: e.clientY };
        }
    }, true);

    function installStyle() {
        var css = 'body.mouseIdle, body.mouseIdle * { cursor: none !important; }\n' +
            '@keyframes mpv-video-zoomin {\n' +
            '  from { transform: scale3d(0.2, 0.2, 0.2); opacity: 0.6; }\n' +
            '  to { transform: none; opacity: initial; }\n' +
            '}\n';
        var advanced = window.cvpInfo.settings.advanced;
        if (advanced.hideScrollbar === true) {
            css += '::-webkit-scrollbar { width: 0 !important; height: 0 !important; display: none !important; }\n' +
                ':root { scrollbar-width: none !important; }\n';
        }
        if (isMac && advanced.transparentTitlebar === true) {
            css += ':root { --mac-titlebar-height: 22px; }\n' +
                '.skinHeader, .touch-menu-la, .MuiAppBar-positionFixed, .MuiDrawer-paper, .formDialogHeader ' +
                '{ padding-top: var(--mac-titlebar-height) !important; }\n' +
                '.mainAnimatedPage { top: var(--mac-titlebar-height) !important; }\n';
            document._callbacks = document._callbacks || {};
            var osd = document._callbacks['SHOW_VIDEO_OSD'] = document._callbacks['SHOW_VIDEO_OSD'] || [];
            osd.push(function (event, visible) {
                native('setOsdVisible', !!visible);
            });
        }
        var style = document.createElement('style');
        style.textContent = css;
        document.head.appendChild(style);
    }

    function followThemeColor() {
        function send(meta) {
            var content = meta.getAttribute('content');
            if (content) {
                native('themeColor', content);
            }
        }
        function follow(meta) {
            send(meta);
            new MutationObserver(function () {
                send(meta);
            }).observe(meta, { attributes: true, attributeFilter: ['content'] });
        }
        var meta = document.querySelector('meta[name="theme-color"]');
        if (meta) {
            follow(meta);
            return;
        }
        var watcher = new MutationObserver(function (mutations) {
            for (var i = 0; i < mutations.length; i++) {
                var added = mutations[i].addedNodes;
                for (var j = 0; j < added.length; j++) {
                    var node = added[j];
                    if (node.nodeName === 'META' && node.getAttribute('name') === 'theme-color') {
                        watcher.disconnect();
                        follow(node);
                        return;
                    }
                }
            }
        });
        watcher.observe(document.head, { childList: true });
    }

    function onReady() {
        installStyle();
        followThemeColor();
    }

    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', onReady);
    } else {
        onReady();
    }

    console.debug('[Media] Native shim installed');
})();
