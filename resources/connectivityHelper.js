// Promise wrapper around the native reachability probe. Only one probe is
// outstanding at a time; its answer comes back through
// window._onServerConnectivityResult.
(function () {
    'use strict';

    var POLL_INTERVAL_MS = 100;
    var POLL_ATTEMPTS = 50;

    var pending = null; // { resolve, reject, url }

    // The bindings may be installed a moment after this page's scripts run.
    function waitForNative() {
        return new Promise(function (resolve, reject) {
            var attempts = 0;
            (function look() {
                if (window.cvpNative && typeof window.cvpNative.checkServerConnectivity === 'function') {
                    resolve();
                } else if (++attempts >= POLL_ATTEMPTS) {
                    reject(new Error('Native connectivity check not available'));
                } else {
                    setTimeout(look, POLL_INTERVAL_MS);
                }
            })();
        });
    }

    function checkServerConnectivity(url) {
        return waitForNative().then(function () {
            return new Promise(function (resolve, reject) {
                pending = { resolve: resolve, reject: reject, url: url };
                console.debug('Checking connectivity:', url);
                window.cvpNative.checkServerConnectivity(url);
            });
        });
    }

    checkServerConnectivity.abort = function () {
        if (window.cvpNative && typeof window.cvpNative.cancelServerConnectivity === 'function') {
            window.cvpNative.cancelServerConnectivity();
        }
        if (pending) {
            var request = pending;
            pending = null;
            request.reject(new Error('Connection cancelled'));
        }
    };

    window._onServerConnectivityResult = function (url, success, resolvedUrl) {
        console.debug('Connectivity result:', url, success, resolvedUrl);
        if (!pending || pending.url !== url) {
            return;
        }
        var request = pending;
        pending = null;
        if (success) {
            request.resolve(resolvedUrl);
        } else {
            request.reject(new Error('Connection failed'));
        }
    };

    window.cvpCheckServerConnectivity = checkServerConnectivity;
})();
