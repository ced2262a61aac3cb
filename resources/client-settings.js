// "Client Settings": a page of the web client, built inside its page
// container, for the settings that belong to this desktop program.
(function () {
    'use strict';

    var SHOW_EVENTS = ['viewbeforeshow', 'pagebeforeshow', 'viewshow', 'pageshow'];

    function showDetail(isRestored) {
        return { type: null, properties: [], params: {}, isRestored: isRestored, options: {} };
    }

    function dispatchShow(element, isRestored) {
        SHOW_EVENTS.forEach(function (name) {
            element.dispatchEvent(new CustomEvent(name, { bubbles: true, detail: showDetail(isRestored) }));
        });
    }

    function element(tag, className, text) {
        var node = document.createElement(tag);
        if (className) {
            node.className = className;
        }
        if (text !== undefined) {
            node.textContent = text;
        }
        return node;
    }

    function capitalise(text) {
        return text.charAt(0).toUpperCase() + text.slice(1);
    }

    function save(section, key, value) {
        var info = window.cvpInfo;
        info.settings[section] = info.settings[section] || {};
        info.settings[section][key] = value;
        window.api.settings.setValue(section, key, value);
    }

    function currentValue(section, key) {
        var values = window.cvpInfo.settings[section];
        return values ? values[key] : undefined;
    }

    function normaliseOption(option) {
        return option !== null && typeof option === 'object' ? option : { value: option, title: String(option) };
    }

    function selectControl(section, descriptor, current) {
        var options = (descriptor.options || []).map(normaliseOption);
        var select = element('select', 'ovra-select-withcolor');
        select.setAttribute('is', 'ovra-select');
        select.setAttribute('label', descriptor.displayName);
        options.forEach(function (option) {
            var node = element('option', null, option.title);
            if (option.value !== null) {
                node.value = option.value;
            }
            var none = current === null || current === undefined;
            node.selected = option.value === null ? none : !none && String(option.value) === String(current);
            select.appendChild(node);
        });
        select.addEventListener('change', function () {
            var chosen = options[select.selectedIndex];
            if (chosen) {
                save(section, descriptor.key, chosen.value);
            }
        });
        // The web client's select element draws its label from the attribute.
        var container = element('div', 'selectContainer');
        container.appendChild(select);
        return container;
    }

    function textControl(section, descriptor, current) {
        var container = element('div', 'inputContainer');
        var id = 'clientSettings-' + section + '-' + descriptor.key;
        var label = element('label', 'inputLabel', descriptor.displayName);
        label.htmlFor = id;
        var input;
        if (descriptor.inputType === 'textarea') {
            input = element('textarea', 'ovra-input');
            input.rows = 2;
            input.style.resize = 'none';
        } else {
            input = element('input', 'ovra-input');
            input.type = 'text';
            if (descriptor.placeholder) {
                input.placeholder = descriptor.placeholder;
            }
            if (descriptor.maxLength) {
                input.maxLength = descriptor.maxLength;
            }
        }
        input.id = id;
        input.value = current === null || current === undefined ? '' : String(current);
        // Saved once editing is committed, not on every keystroke.
        input.addEventListener('change', function () {
            save(section, descriptor.key, input.value);
        });
        container.appendChild(label);
        container.appendChild(input);
        return container;
    }

    function checkboxControl(section, descriptor, current) {
        var container = element('div', 'checkboxContainer');
        if (descriptor.help) {
            container.classList.add('checkboxContainer-withDescription');
        }
        var label = element('label');
        var checkbox = element('input');
        checkbox.type = 'checkbox';
        checkbox.setAttribute('is', 'ovra-checkbox');
        checkbox.checked = !!current;
        checkbox.addEventListener('change', function () {
            save(section, descriptor.key, checkbox.checked);
        });
        label.appendChild(checkbox);
        label.appendChild(element('span', 'checkboxLabel', descriptor.displayName));
        container.appendChild(label);
        return container;
    }

    // Rows: the enabled codecs in preference order, then the others in the
    // order of the full list.
    function codecRows(enabled, all) {
        var rows = [];
        (enabled || []).forEach(function (codec) {
            if (all.indexOf(codec) >= 0 && !rows.some(function (row) { return row.codec === codec; })) {
                rows.push({ codec: codec, enabled: true });
            }
        });
        all.forEach(function (codec) {
            if (!rows.some(function (row) { return row.codec === codec; })) {
                rows.push({ codec: codec, enabled: false });
            }
        });
        return rows;
    }

    function lastEnabled(rows) {
        for (var i = rows.length - 1; i >= 0; i--) {
            if (rows[i].enabled) {
                return i;
            }
        }
        return -1;
    }

    function codecListWidget(enabled, all, onSave) {
        var rows = codecRows(enabled, all);
        var widget = element('div', 'cvpCodecList');
        widget.style.cssText = 'border:1px solid rgba(255,255,255,0.15);border-radius:4px;padding:0.5em;';

        function commit() {
            onSave(rows.filter(function (row) { return row.enabled; }).map(function (row) { return row.codec; }));
            draw();
        }

        function move(from, to) {
            var row = rows.splice(from, 1)[0];
            rows.splice(to, 0, row);
        }

        function draw() {
            widget.textContent = '';
            var last = lastEnabled(rows);
            rows.forEach(function (row, index) {
                var line = element('div', 'cvpCodecRow');
                line.style.cssText = 'display:flex;align-items:center;gap:0.5em;';
                line.setAttribute('data-codec', row.codec);

                var checkbox = element('input');
                checkbox.type = 'checkbox';
                checkbox.checked = row.enabled;
                checkbox.addEventListener('change', function () {
                    var at = rows.indexOf(row);
                    rows.splice(at, 1);
                    row.enabled = checkbox.checked;
                    // Checked rows join the end of the enabled block; unchecked
                    // rows head the disabled block.
                    rows.splice(lastEnabled(rows) + 1, 0, row);
                    commit();
                });

                var name = element('span', 'cvpCodecName', row.codec);
                name.style.flex = '1';

                var up = element('button', 'cvpCodecUp', '\u2191');
                up.type = 'button';
                up.disabled = !(row.enabled && index > 0 && rows[index - 1].enabled);
                up.addEventListener('click', function () {
                    var at = rows.indexOf(row);
                    move(at, at - 1);
                    commit();
                });

                var down = element('button', 'cvpCodecDown', '\u2193');
                down.type = 'button';
                down.disabled = !(row.enabled && index < last);
                down.addEventListener('click', function () {
                    var at = rows.indexOf(row);
                    move(at, at + 1);
                    commit();
                });

                line.appendChild(checkbox);
                line.appendChild(name);
                line.appendChild(up);
                line.appendChild(down);
                widget.appendChild(line);
            });
        }

        draw();
        return widget;
    }

    function codecListControl(section, descriptor, current) {
        var container = element('div', 'inputContainer');
        container.appendChild(element('label', 'inputLabel', descriptor.displayName));
        var all = window.cvpInfo[descriptor.codecListSource] || [];
        container.appendChild(codecListWidget(Array.isArray(current) ? current : [], all, function (list) {
            save(section, descriptor.key, list);
        }));
        return container;
    }

    function control(section, descriptor) {
        var current = currentValue(section, descriptor.key);
        var field;
        if (descriptor.options) {
            field = selectControl(section, descriptor, current);
        } else if (descriptor.inputType === 'text' || descriptor.inputType === 'textarea') {
            field = textControl(section, descriptor, current);
        } else if (descriptor.inputType === 'codecList') {
            field = codecListControl(section, descriptor, current);
        } else {
            field = checkboxControl(section, descriptor, current);
        }
        field.setAttribute('data-setting', section + '.' + descriptor.key);
        if (descriptor.help) {
            var help = element('div', 'fieldDescription', descriptor.help);
            if (field.classList.contains('checkboxContainer')) {
                help.classList.add('checkboxFieldDescription');
                field.appendChild(help);
            } else {
                field.appendChild(help);
            }
        }
        return field;
    }

    function section(title) {
        var node = element('div', 'verticalSection');
        node.appendChild(element('h2', 'sectionTitle', title));
        return node;
    }

    function button(text, onClick) {
        var node = element('button', 'raised button-submit block ovra-button', text);
        node.type = 'button';
        node.addEventListener('click', onClick);
        return node;
    }

    function buildForm(form) {
        var info = window.cvpInfo;
        form.appendChild(element('div', 'infoBanner', 'Changes take effect after restarting the application.'));

        var sections = (info.sections || []).slice().sort(function (a, b) {
            return a.order - b.order;
        });
        sections.forEach(function (entry) {
            var descriptors = (info.settingsDescriptions || {})[entry.key];
            if (!descriptors || !descriptors.length) {
                return;
            }
            var node = section(capitalise(entry.key));
            descriptors.forEach(function (descriptor) {
                node.appendChild(control(entry.key, descriptor));
            });
            form.appendChild(node);
        });

        if (info.settings.main && info.settings.main.userWebClient) {
            var mpv = section('MPV config');
            mpv.appendChild(button('Open mpv config directory', function () {
                if (window.cvpNative && typeof window.cvpNative.openConfigDir === 'function') {
                    window.cvpNative.openConfigDir();
                }
                console.debug('[SETTINGS] called openConfigDir');
            }));
            form.appendChild(mpv);

            var server = section('Server');
            // Forgetting the server brings back the connection screen at
            // once: the native side blanks this browser and opens the overlay.
            server.appendChild(button('Reset Saved Server', function () {
                info.settings.main.userWebClient = '';
                if (window.cvpNative && typeof window.cvpNative.saveServerUrl === 'function') {
                    window.cvpNative.saveServerUrl('');
                }
            }));
            form.appendChild(server);
        }
    }

    function openClientSettings() {
        var container = document.querySelector('.mainAnimatedPages');
        if (!container) {
            return;
        }

        var hidden = [];
        Array.prototype.forEach.call(container.children, function (child) {
            if (child.classList.contains('mainAnimatedPage') && !child.classList.contains('hide')) {
                child.dispatchEvent(new CustomEvent('viewbeforehide', { bubbles: true, cancelable: true }));
                child.classList.add('hide');
                child.dispatchEvent(new CustomEvent('viewhide', { bubbles: true }));
                hidden.push(child);
            }
        });
        var otherViews = container.nextElementSibling;
        if (otherViews && !otherViews.classList.contains('hide')) {
            otherViews.classList.add('hide');
            hidden.push(otherViews);
        }

        var page = element('div', 'mainAnimatedPage page libraryPage userPreferencesPage noSecondaryNavPage');
        page.id = 'clientSettingsPage';
        page.setAttribute('data-role', 'page');
        page.setAttribute('data-title', 'Client Settings');
        page.setAttribute('data-backbutton', 'true');
        page.style.overflowY = 'auto';
        var settings = element('div', 'settingsContainer padded-left padded-right padded-bottom-page');
        var form = element('form');
        form.style.cssText = 'margin:0 auto;max-width:54em;';
        form.addEventListener('submit', function (e) {
            e.preventDefault();
        });
        buildForm(form);
        settings.appendChild(form);
        page.appendChild(settings);
        container.appendChild(page);

        history.pushState({ clientSettings: true }, '');
        dispatchShow(page, false);

        document._callbacks = document._callbacks || {};
        var callbacks = document._callbacks['HISTORY_UPDATE'] = document._callbacks['HISTORY_UPDATE'] || [];
        callbacks.push(function tearDown() {
            var at = callbacks.indexOf(tearDown);
            if (at >= 0) {
                callbacks.splice(at, 1);
            }
            page.dispatchEvent(new CustomEvent('viewbeforehide', { bubbles: true, cancelable: true }));
            page.dispatchEvent(new CustomEvent('viewhide', { bubbles: true }));
            page.remove();
            hidden.forEach(function (node) {
                node.classList.remove('hide');
            });
            var restored = otherViews && otherViews.querySelector('[data-role="page"]');
            if (restored) {
                dispatchShow(restored, true);
            }
        });
    }

    window._openClientSettings = openClientSettings;
})();
