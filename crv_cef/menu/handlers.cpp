/*
 * Builds the two C structs through which CEF reports a layer's context menus and keys. The
 * callbacks are captureless lambdas stored as plain function pointers, so those that need the
 * layer find it through the struct they are called with. CEF passes a reference with each
 * ref-counted argument other than self, and a callback must release or pass on each of them or the
 * object leaks. Model edits go to edit_context_menu_model, opening a menu to run_context_menu and
 * the paste key to take_paste_shortcut; the remaining callbacks release their arguments and leave
 * the event alone.
 */
#include "crv_cef/menu/handlers.h"

#include "crv_cef/menu/context_menu.h"
#include "crv_cef/menu/paste.h"
#include "crv_cef/menu/program_menu.h"

namespace crv::cef {

namespace {

// Keeps a layer reference beside the CEF struct, so the layer lives at least as long as CEF holds
// the handler.
template <typename Api>
class Holder : public cef_cpp::RefCounted<Api> {
public:
    explicit Holder(LayerPtr owner) : m_layer(std::move(owner)) {}
    // Goes from the struct pointer back to the object around it, so `api` must belong to a Holder
    // of this same type. The result refers into the handler and lasts as long as it does.
    static const LayerPtr& layer_of(Api* api) { return cef_cpp::self<Holder>(api)->m_layer; }

private:
    LayerPtr m_layer;
};

class ContextMenuHandler : public Holder<cef_context_menu_handler_t> {
public:
    explicit ContextMenuHandler(LayerPtr owner) : Holder(std::move(owner)) {
        api.on_before_context_menu = [](cef_context_menu_handler_t* self, cef_browser_t* browser,
                                        cef_frame_t* frame, cef_context_menu_params_t* params,
                                        cef_menu_model_t* model) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::release(params);
            // The model's reference ends with this scope, after the edits below; a provider that
            // wants the model for longer needs a reference of its own.
            const auto owned = cef_cpp::Ref<cef_menu_model_t>::adopt(model);
            if (model != nullptr) {
                edit_context_menu_model(model, layer_of(self)->menu().provider());
            }
        };
        api.run_context_menu = [](cef_context_menu_handler_t* self, cef_browser_t* browser,
                                  cef_frame_t* frame, cef_context_menu_params_t* params,
                                  cef_menu_model_t* model,
                                  cef_run_context_menu_callback_t* callback) CEF_CALLBACK {
            // The frame is the one argument that run_context_menu does not receive, so its
            // reference ends here; the other four are passed on together with theirs.
            cef_cpp::release(frame);
            return run_context_menu(layer_of(self), browser, params, model, callback);
        };
        // The engine runs its own commands; the program's come through the
        // menu completion.
        api.on_context_menu_command = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                         cef_frame_t* frame, cef_context_menu_params_t* params,
                                         int, cef_event_flags_t) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            cef_cpp::release(params);
            return 0;
        };
        api.on_context_menu_dismissed = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                           cef_frame_t* frame) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
        };
        api.run_quick_menu = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                cef_frame_t* frame, const cef_point_t*, const cef_size_t*,
                                cef_quick_menu_edit_state_flags_t,
                                cef_run_quick_menu_callback_t* callback) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            // The callback is dropped unused, which fits the 0 below: no quick menu is shown for
            // it to answer.
            cef_cpp::release(callback);
            return 0;
        };
        api.on_quick_menu_command = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                       cef_frame_t* frame, int, cef_event_flags_t) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
            return 0;
        };
        api.on_quick_menu_dismissed = [](cef_context_menu_handler_t*, cef_browser_t* browser,
                                         cef_frame_t* frame) CEF_CALLBACK {
            cef_cpp::release(browser);
            cef_cpp::release(frame);
        };
    }
};

class KeyboardHandler : public Holder<cef_keyboard_handler_t> {
public:
    explicit KeyboardHandler(LayerPtr owner) : Holder(std::move(owner)) {
        api.on_pre_key_event = [](cef_keyboard_handler_t* self, cef_browser_t* browser,
                                  const cef_key_event_t* event, cef_event_handle_t,
                                  int*) CEF_CALLBACK {
            cef_cpp::release(browser);
            // 1 stops the key before it reaches the page, which could otherwise act on the same
            // shortcut. The null test must come first, as the call dereferences the event.
            return event != nullptr && take_paste_shortcut(layer_of(self), *event) ? 1 : 0;
        };
        api.on_key_event = [](cef_keyboard_handler_t*, cef_browser_t* browser,
                              const cef_key_event_t*, cef_event_handle_t) CEF_CALLBACK {
            cef_cpp::release(browser);
            return 0;
        };
    }
};

}  // namespace

cef_context_menu_handler_t* make_context_menu_handler(const LayerPtr& layer) {
    return &cef_cpp::make<ContextMenuHandler>(layer)->api;
}

cef_keyboard_handler_t* make_keyboard_handler(const LayerPtr& layer) {
    return &cef_cpp::make<KeyboardHandler>(layer)->api;
}

}  // namespace crv::cef
