// Flow of the connection overlay: connect to the saved server at start, or
// ask for an address; probe it, send the main browser there, fade out.
(function () {
    'use strict';

    var PRE_FADE_MS = 1000;

    var strings = window.overlayStrings;
    var body = document.body;
    var title = document.getElementById('title');
    var spinner = document.getElementById('spinner');
    var address = document.getElementById('address');
    var button = document.getElementById('connect-button');
    var form = document.getElementById('connect-form');

    var savedServerUrl = null;
    var mainLoaded = false;   // the main browser already shows the server being connected to
    var isConnecting = false;
    var cancelWait = null;    // cancels the one outstanding delay
    var attempt = 0;

    function native(name) {
        var bridge = window.cvpNative;
        if (!bridge || typeof bridge[name] !== 'function') {
            return false;
        }
        bridge[name].apply(bridge, Array.prototype.slice.call(arguments, 1));
        return true;
    }

    function show(element, visible) {
        element.classList.toggle('visible', visible);
    }

    function updateButtonState() {
        if (!isConnecting) {
            button.disabled = address.value.trim() === '';
        }
    }

    function showForm() {
        show(title, true);
        show(address, true);
        show(button, true);
        address.focus();
        updateButtonState();
    }

    function cancellableDelay(ms, label) {
        return new Promise(function (resolve, reject) {
            var id = setTimeout(function () {
                cancelWait = null;
                resolve();
            }, ms);
            cancelWait = function () {
                console.debug('Cancelling ' + label + ' timer', id);
                clearTimeout(id);
                cancelWait = null;
                reject(new Error('cancelled'));
            };
        });
    }

    function onEscape(e) {
        if (e.key === 'Escape' && isConnecting) {
            e.preventDefault();
            cancel();
        }
    }

    function cancel() {
        console.debug('Cancelling connection');
        // The native side puts a blank page in the main browser on cancel.
        mainLoaded = false;
        isConnecting = false;
        window.cvpCheckServerConnectivity.abort();
        if (cancelWait) {
            cancelWait();
        }
    }

    function showFailureDialog() {
        var dialog = document.createElement('div');
        dialog.className = 'dialog scaleIn';
        var heading = document.createElement('h1');
        heading.textContent = strings.HeaderConnectionFailure;
        var message = document.createElement('div');
        message.className = 'dialog-message';
        message.textContent = strings.MessageUnableToConnectToServer;
        var dismiss = document.createElement('button');
        dismiss.type = 'button';
        dismiss.className = 'dialog-button';
        dismiss.textContent = strings.ButtonGotIt;
        dismiss.addEventListener('click', function () {
            dialog.remove();
            if (!address.disabled) {
                address.focus();
            }
        });
        dialog.appendChild(heading);
        dialog.appendChild(message);
        dialog.appendChild(dismiss);
        body.appendChild(dialog);
        dismiss.focus();
    }

    function endUnsuccessfully() {
        // Whatever the main browser shows now is not a server the user has
        // connected to, so the next success must send it there.
        mainLoaded = false;
        isConnecting = false;
        title.textContent = title.getAttribute('data-original-text');
        show(title, true);
        address.classList.remove('connecting');
        address.disabled = false;
        show(address, true);
        show(spinner, false);
        show(button, true);
        document.removeEventListener('keydown', onEscape, true);
        updateButtonState();
        showFailureDialog();
    }

    function connect() {
        var url = address.value;
        var mine = ++attempt;
        function stillWanted() {
            return isConnecting && mine === attempt;
        }

        isConnecting = true;
        title.textContent = '';
        show(title, false);
        address.classList.add('connecting');
        address.disabled = true;
        show(spinner, true);
        var spinnerShownAt = Date.now();
        show(button, false);
        document.addEventListener('keydown', onEscape, true);

        console.debug('Checking connectivity to:', url);
        return window.cvpCheckServerConnectivity(url).then(function (resolvedUrl) {
            if (!stillWanted()) {
                throw new Error('Connection cancelled');
            }
            console.log('Server connectivity check passed');
            console.debug('Resolved URL:', resolvedUrl);
            // Save what the native side normalized, not what was typed.
            savedServerUrl = resolvedUrl;
            native('saveServerUrl', resolvedUrl);
            if (!mainLoaded) {
                if (!native('navigateMain', resolvedUrl)) {
                    console.error('navigateMain IPC not available');
                    throw new Error('navigateMain IPC not available');
                }
                mainLoaded = true;
            }
            // Keeps the spinner up for a second and gives the main browser
            // time to draw before it is revealed.
            var wait = Math.max(PRE_FADE_MS - (Date.now() - spinnerShownAt), PRE_FADE_MS);
            return cancellableDelay(wait, 'pre-fade');
        }).then(function () {
            if (!stillWanted()) {
                throw new Error('Connection cancelled');
            }
            document.removeEventListener('keydown', onEscape, true);
            native('dismissOverlay');
            body.addEventListener('animationend', function (e) {
                if (e.animationName === 'fadeOut') {
                    window.close();
                }
            });
            body.classList.add('fade-out');
        }).catch(function (err) {
            if (mine !== attempt) {
                return;
            }
            var text = err && err.message ? err.message : String(err);
            if (/cancel/i.test(text)) {
                console.debug('Connection cancelled');
            } else if (text !== 'navigateMain IPC not available') {
                console.error('Server connectivity check failed:', err);
            }
            endUnsuccessfully();
        });
    }

    address.addEventListener('input', updateButtonState);

    document.addEventListener('keydown', function (e) {
        if (e.key === 'Enter' && !isConnecting && !address.disabled && address.value.trim() !== '') {
            e.preventDefault();
            connect();
        }
    });

    form.addEventListener('submit', function (e) {
        e.preventDefault();
        if (!isConnecting) {
            connect();
        }
    });

    var savedUrlKnown = new Promise(function (resolve) {
        window._onSavedServerUrl = function (url) {
            savedServerUrl = url ? url : null;
            resolve(savedServerUrl);
        };
    });
    if (!native('getSavedServerUrl')) {
        window._onSavedServerUrl('');
    }

    console.log('Auto-connect: starting');
    savedUrlKnown.then(function (url) {
        console.debug('Auto-connect: savedServer =', url);
        if (url) {
            console.debug('Auto-connect: checking saved server', url);
            // Start-up already sent the main browser to the saved server.
            mainLoaded = true;
            address.value = url;
            connect();
        } else {
            showForm();
        }
    });
})();
