// Context menus: the menu model, the click parameters, the run callback and
// the flow of one menu from right click to dismissal.
#include "cef/src/runtime/context_menu.h"

#include <fmt/format.h>

#include <atomic>
#include <utility>

#include "cef/src/runtime/runtime.h"

namespace cef_runtime {

namespace {

using StatePtr = std::shared_ptr<BrowserState>;

// A CEF menu model over a plain vector of entries. The constructor fills the C function table with
// captureless lambdas, and each one finds its object again through items(s). Indexes come from the
// program, so they are checked: a bad one gives 0, -1, null or MENUITEMTYPE_NONE and leaves the
// list as it was.
class MenuModel : public cef_cpp::RefCounted<cef_menu_model_t> {
public:
    explicit MenuModel(std::vector<MenuEntry> entries) : m_entries(std::move(entries)) {
        api.clear = [](cef_menu_model_t* s) {
            items(s).clear();
            return 1;
        };
        api.get_count = [](cef_menu_model_t* s) { return items(s).size(); };
        api.add_separator = [](cef_menu_model_t* s) {
            items(s).push_back(MenuEntry::separator());
            return 1;
        };
        api.add_item = [](cef_menu_model_t* s, int command_id, const cef_string_t* label) {
            items(s).push_back({command_id, cef_cpp::to_utf8(label)});
            return 1;
        };
        api.insert_item_at = [](cef_menu_model_t* s, size_t index, int command_id,
                                const cef_string_t* label) {
            auto& list = items(s);
            // An index equal to the size is allowed and appends. With three entries, 3 inserts at
            // the end and 4 returns 0.
            if (index > list.size()) {
                return 0;
            }
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(index),
                        {command_id, cef_cpp::to_utf8(label)});
            return 1;
        };
        api.remove = [](cef_menu_model_t* s, int command_id) {
            const int index = index_of(s, command_id);
            // A missing id must become 0 before the cast, which would turn -1 into a huge index.
            // When an id occurs twice, only its first entry goes.
            return index < 0 ? 0 : erase(s, static_cast<size_t>(index));
        };
        api.remove_at = [](cef_menu_model_t* s, size_t index) { return erase(s, index); };
        api.get_index_of = [](cef_menu_model_t* s, int command_id) {
            return index_of(s, command_id);
        };
        api.get_command_id_at = [](cef_menu_model_t* s, size_t index) {
            const MenuEntry* entry = at(s, index);
            return entry != nullptr ? entry->command_id : -1;
        };
        // An entry with an empty label still gives an allocated string; null means that the index
        // is out of range. Each call allocates a new string, which the caller frees.
        api.get_label_at = [](cef_menu_model_t* s, size_t index) -> cef_string_userfree_t {
            const MenuEntry* entry = at(s, index);
            if (entry == nullptr) {
                return nullptr;
            }
            cef_string_userfree_t out = cef_string_userfree_alloc();
            cef_string_utf8_to_utf16(entry->label.data(), entry->label.size(), out);
            return out;
        };
        api.get_type_at = [](cef_menu_model_t* s, size_t index) {
            const MenuEntry* entry = at(s, index);
            return entry != nullptr ? entry->type : MENUITEMTYPE_NONE;
        };
        api.is_enabled_at = [](cef_menu_model_t* s, size_t index) {
            const MenuEntry* entry = at(s, index);
            return entry != nullptr && entry->enabled ? 1 : 0;
        };
        api.set_enabled_at = [](cef_menu_model_t* s, size_t index, int enabled) {
            const MenuEntry* entry = at(s, index);
            if (entry == nullptr) {
                return 0;
            }
            // at() hands out a const pointer, so the write goes through items() with the index
            // that was just checked.
            items(s)[index].enabled = enabled != 0;
            return 1;
        };
    }

    // The model's items; only TID_UI touches them, during the handler slots.
    static std::vector<MenuEntry>& items(cef_menu_model_t* s) {
        return cef_cpp::self<MenuModel>(s)->m_entries;
    }

private:
    // The pointer leads into the vector, so an insert or erase may invalidate it. Use it before
    // the list changes.
    static const MenuEntry* at(cef_menu_model_t* s, size_t index) {
        const auto& list = items(s);
        return index < list.size() ? &list[index] : nullptr;
    }
    // A linear search that stops at the first match, so a later entry with the same id is reached
    // only by its index.
    static int index_of(cef_menu_model_t* s, int command_id) {
        const auto& list = items(s);
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].command_id == command_id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Shared by remove and remove_at. An index equal to the size is refused too, because erasing
    // end() is undefined.
    static int erase(cef_menu_model_t* s, size_t index) {
        auto& list = items(s);
        if (index >= list.size()) {
            return 0;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return 1;
    }

    std::vector<MenuEntry> m_entries;
};

// The click as the handler sees it. It owns a copy, so a handler that keeps a reference can still
// read it after open_menu has returned.
class MenuParams : public cef_cpp::RefCounted<cef_context_menu_params_t> {
public:
    explicit MenuParams(MenuClick click) : m_click(std::move(click)) {
        api.get_xcoord = [](cef_context_menu_params_t* s) { return of(s)->m_click.x; };
        api.get_ycoord = [](cef_context_menu_params_t* s) { return of(s)->m_click.y; };
        api.get_link_url = [](cef_context_menu_params_t* s) {
            return text_or_null(of(s)->m_click.link_url);
        };
        api.get_selection_text = [](cef_context_menu_params_t* s) {
            return text_or_null(of(s)->m_click.selection_text);
        };
        api.is_editable = [](cef_context_menu_params_t* s) {
            // The mask test is reduced to 1 or 0, so the flag's bit value does not leak out as the
            // result.
            return (of(s)->m_click.type_flags & CM_TYPEFLAG_EDITABLE) != 0 ? 1 : 0;
        };
        api.get_type_flags = [](cef_context_menu_params_t* s) { return of(s)->m_click.type_flags; };
    }

private:
    static MenuParams* of(cef_context_menu_params_t* s) { return cef_cpp::self<MenuParams>(s); }
    // An empty text becomes null, which is how a click without a link or a selection shows.
    // Otherwise the UTF-8 text is converted into a new string that the caller frees.
    static cef_string_userfree_t text_or_null(const std::string& text) {
        if (text.empty()) {
            return nullptr;
        }
        cef_string_userfree_t out = cef_string_userfree_alloc();
        cef_string_utf8_to_utf16(text.data(), text.size(), out);
        return out;
    }
    const MenuClick m_click;  // immutable
};

// Takes the browser's mutex itself, so call it without holding that lock. `menu` must be the index
// of a record that open_menu has already added.
void add_event(const StatePtr& state, size_t menu, std::string event) {
    std::lock_guard lock(state->mutex);
    state->context_menus[menu].events.push_back(std::move(event));
}

// The end of a menu on TID_UI: the chosen command (if any) goes to the
// handler, the engine runs it when the handler does not, then the dismissal.
void finish_menu(const StatePtr& state, size_t menu, std::optional<int> command,
                 cef_event_flags_t flags, const MenuClick& click, const EngineCommand& run_command) {
    auto handler = client_handler(state, &cef_client_t::get_context_menu_handler);
    if (command) {
        int handled = 0;
        if (handler && handler->on_context_menu_command != nullptr) {
            handled = handler->on_context_menu_command(
                handler.get(), make_browser(state, PID_BROWSER), make_frame(state, PID_BROWSER),
                &cef_cpp::make<MenuParams>(click)->api, *command, flags);
            add_event(state, menu, fmt::format("on_context_menu_command({})={}", *command, handled));
        }
        // Also reached when there is no handler or it lacks the command slot, since `handled` then
        // stays 0.
        if (handled == 0) {
            add_event(state, menu, fmt::format("engine ran({})", *command));
            // Calling an empty std::function throws, and open_menu accepts an empty one.
            if (run_command) {
                run_command(*command);
            }
        }
    }
    if (handler && handler->on_context_menu_dismissed != nullptr) {
        handler->on_context_menu_dismissed(handler.get(), make_browser(state, PID_BROWSER),
                                           make_frame(state, PID_BROWSER));
    }
    // Recorded after the handler has returned, and also when there was no handler to tell.
    add_event(state, menu, "on_context_menu_dismissed");
}

// The program's answer to run_context_menu, given through cont or cancel. It holds everything
// finish_menu needs, including a share of the browser's state, so the program may keep it and
// answer long after open_menu has returned.
class RunCallback : public cef_cpp::RefCounted<cef_run_context_menu_callback_t> {
public:
    RunCallback(StatePtr state, size_t menu, MenuClick click, EngineCommand run_command)
        : m_state(std::move(state)),
          m_menu(menu),
          m_click(std::move(click)),
          m_run_command(std::move(run_command)) {
        api.cont = [](cef_run_context_menu_callback_t* s, int command_id,
                      cef_event_flags_t flags) {
            of(s)->end(fmt::format("cont({},{})", command_id, flags), command_id, flags);
        };
        api.cancel = [](cef_run_context_menu_callback_t* s) {
            of(s)->end("cancel", std::nullopt, EVENTFLAG_NONE);
        };
    }

private:
    static RunCallback* of(cef_run_context_menu_callback_t* s) {
        return cef_cpp::self<RunCallback>(s);
    }

    // Any thread; only the first call counts.
    void end(std::string outcome, std::optional<int> command, cef_event_flags_t flags) {
        // The exchange returns the old value, so exactly one caller sees false and goes on. A
        // cancel after a cont, or two racing calls, cannot finish the menu twice.
        if (m_ended.exchange(true)) {
            return;
        }
        {
            // The outcome is written at once on the calling thread, so it is kept even when the
            // posted work below finds the browser closed.
            std::lock_guard lock(m_state->mutex);
            m_state->context_menus[m_menu].outcome = std::move(outcome);
        }
        // The work captures copies rather than `this`, because the program may release the
        // callback before TID_UI gets to it. Posting also keeps an answer given inside
        // run_context_menu from calling the handler again while it is still in that call.
        Runtime::the().post(TID_UI, [state = m_state, menu = m_menu, command, flags,
                                     click = m_click, run_command = m_run_command] {
            {
                std::lock_guard lock(state->mutex);
                // Checked when the work runs, as the browser may close while it waits; then
                // neither the command nor the dismissal is reported. The lock ends before
                // finish_menu, whose add_event takes it again.
                if (state->closed) {
                    return;
                }
            }
            finish_menu(state, menu, command, flags, click, run_command);
        });
    }

    const StatePtr m_state;             // immutable
    const size_t m_menu;                // immutable: index in the browser's menu records
    const MenuClick m_click;            // immutable
    const EngineCommand m_run_command;  // immutable
    std::atomic<bool> m_ended{false};
};

}  // namespace

void open_menu(const StatePtr& state, const MenuClick& click, std::vector<MenuEntry> model,
               EngineCommand run_command) {
    // The handler slots below are called without the browser's mutex. An answer given inside
    // run_context_menu locks it in RunCallback::end and would otherwise block on its own caller.
    auto handler = client_handler(state, &cef_client_t::get_context_menu_handler);
    auto menu_model = cef_cpp::Ref<cef_menu_model_t>::adopt(
        &cef_cpp::make<MenuModel>(std::move(model))->api);
    if (handler && handler->on_before_context_menu != nullptr) {
        handler->on_before_context_menu(handler.get(), make_browser(state, PID_BROWSER),
                                        make_frame(state, PID_BROWSER),
                                        &cef_cpp::make<MenuParams>(click)->api, menu_model.share());
    }
    size_t index = 0;
    {
        std::lock_guard lock(state->mutex);
        // The size before the push is the new record's index. The callback carries this index
        // instead of a reference, which a growing vector could leave dangling.
        index = state->context_menus.size();
        ContextMenuRecord record;
        record.x = click.x;
        record.y = click.y;
        // A copy taken after on_before_context_menu, so the record shows the menu as the handler
        // edited it. Changes made during run_context_menu do not reach it.
        record.model = MenuModel::items(menu_model.get());
        state->context_menus.push_back(std::move(record));
    }
    int taken = 0;
    if (handler && handler->run_context_menu != nullptr) {
        // The record must exist by now, because the callback may write its outcome before this
        // call returns.
        taken = handler->run_context_menu(
            handler.get(), make_browser(state, PID_BROWSER), make_frame(state, PID_BROWSER),
            &cef_cpp::make<MenuParams>(click)->api, menu_model.share(),
            &cef_cpp::make<RunCallback>(state, index, click, std::move(run_command))->api);
    }
    std::lock_guard lock(state->mutex);
    // Looked up again by index, since the handler ran unlocked and the records may have moved
    // meanwhile.
    ContextMenuRecord& record = state->context_menus[index];
    record.run_by_program = taken != 0;
    // Only an untaken menu gets this outcome. When the handler took it, an outcome that cont or
    // cancel has already stored must stay.
    if (taken == 0) {
        // No engine here draws a menu of its own; the menu simply stays unanswered.
        record.outcome = "engine menu";
    }
}

}  // namespace cef_runtime
