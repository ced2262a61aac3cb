// The demo page: who hosts it, the two items of the demo server, and the
// controls of the one that plays. `?autoplay=video` or `?autoplay=audio`
// (with `&start=SECONDS`) starts an item as soon as the list is in.
// Everything the page hears from its host is also written to the console as
// one "[Demo] ..." line, which the desktop program copies into its log: that
// is how a run without a screen shows what happened.
(function () {
    'use strict';

    var host = window.demoHost;
    var manager = host.playbackManager;
    var shell = window.NativeShell;

    function $(id) {
        return document.getElementById(id);
    }

    function show(element, visible) {
        element.classList.toggle('hide', !visible);
    }

    function setStatus(text) {
        $('status').textContent = text;
    }

    function report(text) {
        console.log('[Demo] ' + text);
    }

    // "left,top,width,height" of an element in CSS pixels.
    function box(id) {
        var r = $(id).getBoundingClientRect();
        return [r.left, r.top, r.width, r.height].map(Math.round).join(',');
    }

    function clock(ms) {
        var seconds = Math.max(0, Math.floor((ms || 0) / 1000));
        var rest = seconds % 60;
        return Math.floor(seconds / 60) + ':' + (rest < 10 ? '0' : '') + rest;
    }

    function imageUrl(item) {
        return '/Items/' + item.Id + '/Images/Primary';
    }

    // ---- who hosts the page ----

    async function describeHost() {
        if (!shell) {
            $('host').textContent = 'No native shell here: open this server in Velinor Desktop to play.';
            return;
        }
        var info = await shell.AppHost.init();
        $('host').textContent = info.appName + ' ' + info.appVersion + ' on ' + info.deviceName +
            ' (plugins: ' + shell.getPlugins().join(', ') + ')';
        report('native shell: ' + $('host').textContent);
        var profile = (await Promise.resolve(shell.AppHost.getDeviceProfile())) || {};
        var summary = (profile.Name || 'unnamed') + ', ' +
            (profile.DirectPlayProfiles || []).length + ' direct-play and ' +
            (profile.TranscodingProfiles || []).length + ' transcoding profiles';
        window.demoDeviceProfile = profile;
        // A server decides between direct play and transcoding from this profile.
        var response = await fetch('/Sessions/Capabilities/Full', {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify({ PlayableMediaTypes: ['Audio', 'Video'], SupportsMediaControl: true, DeviceProfile: profile })
        });
        $('profile').textContent = 'Device profile ' + (response.ok ? 'sent' : 'refused (' + response.status + ')') +
            ': ' + summary;
    }

    // ---- the items ----

    function renderItems(items) {
        var list = $('items');
        list.textContent = '';
        items.forEach(function (item) {
            var button = document.createElement('button');
            button.type = 'button';
            button.className = 'item';
            button.dataset.id = item.Id;
            var picture = document.createElement('img');
            picture.src = imageUrl(item);
            picture.alt = '';
            var name = document.createElement('span');
            name.textContent = item.Name + (item.Artists ? ' - ' + item.Artists.join(', ') : '');
            button.append(picture, name);
            button.addEventListener('click', function () {
                play(item, 0, items);
            });
            var entry = document.createElement('li');
            entry.appendChild(button);
            list.appendChild(entry);
        });
    }

    function play(item, startMs, list) {
        if (!shell) {
            setStatus('Playing needs Velinor Desktop');
            return;
        }
        setStatus('Loading ' + item.Name);
        report('loading ' + item.Name);
        manager.play(item, startMs, list).catch(function (error) {
            setStatus('Cannot play: ' + error.message);
            report('cannot play ' + item.Name + ': ' + error.message);
        });
    }

    // ---- track choice ----

    function fillTracks(select, streams, type, offLabel, chosen) {
        select.textContent = '';
        var choices = streams.filter(function (stream) {
            return stream.Type === type;
        }).map(function (stream) {
            return { value: stream.Index, title: stream.DisplayTitle || stream.Language || String(stream.Index) };
        });
        if (offLabel) {
            choices.unshift({ value: -1, title: offLabel });
        }
        choices.forEach(function (choice) {
            var option = document.createElement('option');
            option.value = String(choice.value);
            option.textContent = choice.title;
            option.selected = choice.value === chosen;
            select.appendChild(option);
        });
        show(select, choices.length > (offLabel ? 1 : 0));
    }

    $('audioTrack').addEventListener('change', function (e) {
        var player = manager.getCurrentPlayer();
        if (player && player.setAudioStreamIndex) {
            player.setAudioStreamIndex(Number(e.target.value));
        }
    });
    $('subtitleTrack').addEventListener('change', function (e) {
        var player = manager.getCurrentPlayer();
        if (player && player.setSubtitleStreamIndex) {
            player.setSubtitleStreamIndex(Number(e.target.value));
        }
    });

    // ---- the controls ----

    var seek = $('seek');
    var dragging = false;
    var reportedPosition = null;

    function showPosition(ms, duration) {
        if (duration) {
            seek.max = String(duration);
        }
        if (!dragging) {
            seek.value = String(ms);
        }
        $('position').textContent = clock(dragging ? Number(seek.value) : ms) + ' / ' + clock(Number(seek.max));
        // Whole seconds only: the player reports several times a second.
        if (clock(ms) !== reportedPosition) {
            reportedPosition = clock(ms);
            report('position ' + reportedPosition);
        }
    }

    seek.addEventListener('input', function () {
        dragging = true;
        $('position').textContent = clock(Number(seek.value)) + ' / ' + clock(Number(seek.max));
    });
    seek.addEventListener('change', function () {
        dragging = false;
        var player = manager.getCurrentPlayer();
        if (player) {
            player.currentTime(Number(seek.value));
        }
    });

    $('playPause').addEventListener('click', function () {
        manager.togglePause();
    });
    $('stop').addEventListener('click', function () {
        manager.stop();
    });
    function closeWindow() {
        var bridge = window.cvpNative;
        if (bridge && typeof bridge.windowClose === 'function') {
            report('closing the window');
            bridge.windowClose();
        } else {
            setStatus('Only Velinor Desktop can close this window');
        }
    }

    $('close').addEventListener('click', closeWindow);

    // Where the video controls are, for a run that has only the screen to click on.
    function reportControls() {
        report('controls playPause=' + box('playPause') + ' seek=' + box('seek') + ' close=' + box('close'));
    }

    window.addEventListener('resize', function () {
        report('size ' + window.innerWidth + 'x' + window.innerHeight);
        if (!$('osd').classList.contains('hide')) {
            reportControls();
        }
    });

    // ---- keys ----

    // While something plays; otherwise the keys do what they do on the page
    // (Space presses the focused button). "F" never gets here while a video
    // plays: the desktop program takes it for its own fullscreen.
    var KEY_COMMANDS = {
        ' ': 'playpause',
        k: 'playpause',
        ArrowRight: 'fastforward',
        ArrowLeft: 'rewind'
    };

    document.addEventListener('keydown', function (e) {
        if (e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey) {
            return;
        }
        var key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
        if (key === 'q') {
            e.preventDefault();
            closeWindow();
            return;
        }
        var command = KEY_COMMANDS[key];
        if (command && host.currentSession()) {
            e.preventDefault();
            host.inputManager.handleCommand(command);
        }
    });

    // ---- what the host reports ----

    Object.assign(host.view, {
        started: function (session) {
            var item = session.item;
            var source = item.MediaSources[0];
            var streams = source.MediaStreams || [];
            var isVideo = item.MediaType === 'Video';
            $('title').textContent = item.Name;
            $('subtitle').textContent = isVideo ? 'Video' : (item.Artists || []).join(', ') + ' - ' + (item.Album || '');
            $('art').src = imageUrl(item);
            show($('nowPlaying'), !isVideo);
            fillTracks($('audioTrack'), isVideo ? streams : [], 'Audio', null, source.DefaultAudioStreamIndex);
            fillTracks($('subtitleTrack'), isVideo ? streams : [], 'Subtitle', 'Subtitles off',
                typeof source.DefaultSubtitleStreamIndex === 'number' ? source.DefaultSubtitleStreamIndex : -1);
            $('playPause').textContent = 'Pause';
            seek.value = '0';
            reportedPosition = null;
            showPosition(0, item.RunTimeTicks / 10000);
            show($('osd'), true);
            requestAnimationFrame(reportControls);
        },
        ended: function () {
            show($('osd'), false);
            show($('nowPlaying'), false);
            show($('loading'), false);
            document.documentElement.classList.remove('videoPlaying');
            setStatus('Stopped');
            report('stopped');
        },
        position: showPosition,
        paused: function (paused) {
            var session = host.currentSession();
            $('playPause').textContent = paused ? 'Play' : 'Pause';
            setStatus((paused ? 'Paused ' : 'Playing ') + (session ? session.item.Name : ''));
            report(paused ? 'paused' : 'playing ' + (session ? session.item.Name : ''));
        },
        failed: function (session) {
            setStatus('Playback error: ' + session.item.Name);
            report('playback error: ' + session.item.Name);
        },
        showOsd: function () {
            show($('osd'), true);
        },
        setLoading: function (visible) {
            show($('loading'), visible);
        },
        // 2 while a video shows through the page, 0 otherwise.
        setTransparency: function (level) {
            document.documentElement.classList.toggle('videoPlaying', level > 0);
        }
    });

    // The video player hears of fullscreen changes from the native shim.
    host.players.filter(function (player) {
        return typeof player.isFullscreen === 'function';
    }).forEach(function (player) {
        window.Events.on(player, 'fullscreenchange', function () {
            report('fullscreen ' + (player.isFullscreen() ? 'on' : 'off'));
        });
    });

    async function start() {
        var shown = describeHost().catch(function (error) {
            $('profile').textContent = 'Device profile not sent: ' + error.message;
        });
        var response = await fetch('/Items');
        var items = (await response.json()).Items || [];
        renderItems(items);
        // Enter plays the first item straight away, as on a remote control.
        var first = document.querySelector('.item');
        if (first && (document.activeElement === null || document.activeElement === document.body)) {
            first.focus();
        }
        await shown;
        var params = new URLSearchParams(window.location.search);
        var wanted = params.get('autoplay');
        var kind = wanted === 'video' ? 'Video' : wanted === 'audio' ? 'Audio' : null;
        var item = kind && items.find(function (candidate) {
            return candidate.MediaType === kind;
        });
        if (item) {
            play(item, (Number(params.get('start')) || 0) * 1000, items);
        }
        document.body.dataset.ready = 'true';
        report('ready, ' + items.length + ' items');
    }

    start().catch(function (error) {
        setStatus('The demo server did not answer: ' + error.message);
    });
})();
