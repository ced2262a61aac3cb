/*
 * Shapes the engine's menu model and carries out the program's own commands. The ids added by
 * append_program_items are the ones run_program_command switches on, so a new item needs a change
 * in both.
 */
#include "crv_cef/menu/program_menu.h"

#include "crv_cef/hooks.h"
#include "platform_abi/platform.h"

namespace crv::cef {

void edit_context_menu_model(cef_menu_model_t* model, const MenuProvider& provider) {
    model->remove(model, MENU_ID_PRINT);
    model->remove(model, MENU_ID_VIEW_SOURCE);
    // A negative index means the model has no such item; the test avoids a second Reload.
    if (model->get_index_of(model, MENU_ID_RELOAD) < 0) {
        model->add_item(model, MENU_ID_RELOAD, cef_cpp::String("Reload").get());
    }
    // Trimming comes before the separator added below, so two never stand together there. The
    // count is read again each round because every removal shrinks the model.
    while (model->get_count(model) > 0 &&
           model->get_type_at(model, model->get_count(model) - 1) == MENUITEMTYPE_SEPARATOR) {
        model->remove_at(model, model->get_count(model) - 1);
    }
    if (provider) {
        model->add_separator(model);
        provider(model);
    }
}

void append_program_items(cef_menu_model_t* model) {
    model->add_item(model, kMenuToggleFullscreen, cef_cpp::String("Toggle Fullscreen").get());
    model->add_item(model, kMenuAbout, cef_cpp::String("About").get());
    model->add_item(model, kMenuExit, cef_cpp::String("Exit").get());
}

void run_program_command(std::int32_t command_id) {
    switch (command_id) {
        case kMenuToggleFullscreen: platform_abi::get().toggle_fullscreen(); break;
        case kMenuAbout: request_open_about(); break;
        case kMenuExit: request_quit_from_page(); break;
        default: break;
    }
}

}  // namespace crv::cef
