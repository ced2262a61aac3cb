/*
 * Holds the process-wide runtime behind cef_initialize, cef_shutdown and the task functions.
 * Initialization picks an engine, asks the application for switches and schemes, starts the
 * engine, stores the handlers and only then starts the UI, IO and renderer runners. Shutdown stops
 * the runners, then the engine, and last lets go of the program's objects. One mutex guards the
 * shared members, and the getters return copies so that callers work without it.
 */
#include "cef/src/runtime/runtime.h"

#include "cef/src/runtime/engine_choice.h"

#include <cstdio>

#include "include/capi/cef_task_capi.h"

namespace cef_runtime {

namespace {

// Valid only during `on_register_custom_schemes`.
struct SchemeRegistrar {
    // Must stay the first member: add_custom_scheme gets a pointer to it and casts that back to
    // the whole struct.
    cef_scheme_registrar_t api{};
    std::vector<std::pair<std::string, int>>* schemes = nullptr;
};

int CEF_CALLBACK add_custom_scheme(cef_scheme_registrar_t* self, const cef_string_t* name,
                                   int options) {
    auto* registrar = reinterpret_cast<SchemeRegistrar*>(self);
    registrar->schemes->emplace_back(cef_cpp::to_utf8(name), options);
    return 1;
}

}  // namespace

// Created on first use and never deleted, so no destructor runs at process exit while other code
// may still reach it.
Runtime& Runtime::the() {
    static Runtime* runtime = new Runtime();
    return *runtime;
}

Runtime::Runtime() = default;

TaskRunner& Runtime::runner(cef_thread_id_t id) {
    switch (id) {
        case TID_IO: return m_io;
        case TID_RENDERER: return m_renderer;
        // Every other id lands on the UI runner, so post() filters the ids before it asks.
        default: return m_ui;
    }
}

bool Runtime::running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool Runtime::post(cef_thread_id_t id, TaskRunner::Work work, std::int64_t delay_ms) {
    // Without this check, an id that has no runner here would quietly run its work on the UI
    // thread.
    if (id != TID_UI && id != TID_IO && id != TID_RENDERER) {
        return false;
    }
    return runner(id).post(std::move(work), delay_ms);
}

void Runtime::fail_next_initialize() {
    std::lock_guard lock(m_mutex);
    m_fail_next_initialize = true;
}

// The application's callbacks fill local lists while no lock is held, so they may call back into
// the runtime. The lists then replace what an earlier run stored for this process.
void Runtime::process_command_line(Process process, cef_app_t* app) {
    std::vector<std::string> switches;
    std::vector<std::pair<std::string, int>> schemes;
    if (app->on_before_command_line_processing != nullptr) {
        const cef_cpp::String type(process == Process::Browser ? "" : "renderer");
        app->on_before_command_line_processing(app, type.get(), make_command_line(&switches));
    }
    if (app->on_register_custom_schemes != nullptr) {
        SchemeRegistrar registrar;
        registrar.api.base.size = sizeof(cef_scheme_registrar_t);
        registrar.api.add_custom_scheme = &add_custom_scheme;
        registrar.schemes = &schemes;
        app->on_register_custom_schemes(app, &registrar.api);
    }
    std::lock_guard lock(m_mutex);
    m_command_lines[process] = std::move(switches);
    m_schemes[process] = std::move(schemes);
}

bool Runtime::initialize(const cef_settings_t& settings, cef_app_t* app) {
    const EngineKind kind = choose_engine();
    // Adopted before the first return, so the application's reference is released on each failure
    // path as well.
    auto app_ref = cef_cpp::Ref<cef_app_t>::adopt(app);
    {
        std::lock_guard lock(m_mutex);
        // The flag is consumed by whichever call comes next, even one that would be refused
        // anyway, so a requested failure happens once.
        const bool fail = std::exchange(m_fail_next_initialize, false);
        // A client built against a newer API sends a larger record; this
        // runtime reads the members it knows.
        if (m_running || fail || settings.size < sizeof(cef_settings_t) ||
            (settings.multi_threaded_message_loop == 0 && settings.external_message_pump == 0)) {
            // Refused are a second start while running, a settings record shorter than the one
            // known here, and settings that choose neither the multi-threaded loop nor the
            // external pump.
            return false;
        }
    }
    // Comes after the refusals, so a second cef_initialize cannot swap the table under a running
    // engine. It must precede engine().start below, which goes through that table.
    use_engine(engine_table(kind));
    if (app_ref) {
        // The renderer is a thread of this process here, so both processes ask
        // the same application object.
        process_command_line(Process::Browser, app_ref.get());
        process_command_line(Process::Renderer, app_ref.get());
    }
    std::vector<std::string> schemes;
    // The engine gets only the names from the browser process's registration; the options stay in
    // m_schemes.
    for (const auto& [scheme, options] : custom_schemes(Process::Browser)) {
        schemes.push_back(scheme);
    }
    if (!engine().start(settings, command_line(Process::Browser), std::move(schemes))) {
        std::fprintf(stderr, "[cef] %s did not start\n", engine_name(kind));
        // No runner has started and m_running is still false, so shutdown() would return at once
        // and a later initialize may try again.
        return false;
    }
    cef_cpp::Ref<cef_browser_process_handler_t> browser_handler;
    cef_cpp::Ref<cef_render_process_handler_t> render_handler;
    if (app_ref && app_ref->get_browser_process_handler != nullptr) {
        browser_handler = cef_cpp::Ref<cef_browser_process_handler_t>::adopt(
            app_ref->get_browser_process_handler(app_ref.get()));
    }
    if (app_ref && app_ref->get_render_process_handler != nullptr) {
        render_handler = cef_cpp::Ref<cef_render_process_handler_t>::adopt(
            app_ref->get_render_process_handler(app_ref.get()));
    }
    {
        std::lock_guard lock(m_mutex);
        // Set before the runners start, so the first task already finds the handlers. Browser ids
        // begin at 1 again in each run.
        m_running = true;
        m_next_browser_id = 1;
        m_app = app_ref;
        m_browser_handler = browser_handler;
        m_render_handler = render_handler;
    }
    m_ui.start();
    m_io.start();
    m_renderer.start();
    if (render_handler && render_handler->on_web_kit_initialized != nullptr) {
        // The captured reference keeps the handler alive until the work has run or been dropped.
        post(TID_RENDERER, [render_handler] {
            render_handler->on_web_kit_initialized(render_handler.get());
        });
    }
    if (browser_handler) {
        const bool pump = settings.external_message_pump != 0;
        // Both calls share one piece of work, which fixes their order: the context is reported
        // first, then the pump is asked for work with a delay of 0.
        post(TID_UI, [browser_handler, pump] {
            if (browser_handler->on_context_initialized != nullptr) {
                browser_handler->on_context_initialized(browser_handler.get());
            }
            // An external pump is asked for work once the context is up.
            if (pump && browser_handler->on_schedule_message_pump_work != nullptr) {
                browser_handler->on_schedule_message_pump_work(browser_handler.get(), 0);
            }
        });
    }
    return true;
}

void Runtime::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            return;
        }
        // Cleared under the lock, so of two overlapping calls only one goes on to tear things
        // down.
        m_running = false;
    }
    // The runners stop first, so no task is still using the engine or the handlers when they go.
    m_ui.stop();
    m_io.stop();
    m_renderer.stop();
    engine().stop();
    // The members move into these locals under the lock and are released when the function ends,
    // after it. Releasing may run the program's destructors, which could call the runtime and need
    // the same mutex.
    std::map<int, std::shared_ptr<BrowserState>> browsers;
    cef_cpp::Ref<cef_app_t> app;
    cef_cpp::Ref<cef_browser_process_handler_t> browser_handler;
    cef_cpp::Ref<cef_render_process_handler_t> render_handler;
    std::map<std::pair<std::string, std::string>, cef_cpp::Ref<cef_scheme_handler_factory_t>>
        factories;
    {
        std::lock_guard lock(m_mutex);
        browsers.swap(m_browsers);
        app = std::exchange(m_app, {});
        browser_handler = std::exchange(m_browser_handler, {});
        render_handler = std::exchange(m_render_handler, {});
        factories.swap(m_factories);
    }
    // A browser still open at shutdown loses its client and its pages
    // without a close (their objects may point back at the browser).
    for (auto& [id, state] : browsers) {
        std::map<std::string, std::shared_ptr<V8ContextData>> contexts;
        {
            std::lock_guard lock(state->mutex);
            state->client = {};
            contexts.swap(state->contexts);
        }
        for (auto& entry : contexts) {
            // Emptying the global object breaks reference cycles between a page's objects and its
            // browser, which would otherwise keep each other alive.
            entry.second->global->properties.clear();
            entry.second->valid = false;
        }
    }
}

// Returns a reference of its own, so the handler outlives a shutdown that runs while the caller is
// using it. It is empty when the application gave none.
cef_cpp::Ref<cef_browser_process_handler_t> Runtime::browser_process_handler() const {
    std::lock_guard lock(m_mutex);
    return m_browser_handler;
}

cef_cpp::Ref<cef_render_process_handler_t> Runtime::render_process_handler() const {
    std::lock_guard lock(m_mutex);
    return m_render_handler;
}

std::vector<std::string> Runtime::command_line(Process process) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_command_lines.find(process);
    return found != m_command_lines.end() ? found->second : std::vector<std::string>{};
}

std::vector<std::pair<std::string, int>> Runtime::custom_schemes(Process process) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_schemes.find(process);
    return found != m_schemes.end() ? found->second : std::vector<std::pair<std::string, int>>{};
}

void Runtime::register_factory(std::string scheme, std::string domain,
                               cef_cpp::Ref<cef_scheme_handler_factory_t> factory) {
    // Declared before the lock, so it is destroyed after it. The old factory's last release may
    // run the program's code, which must not happen while m_mutex is held.
    cef_cpp::Ref<cef_scheme_handler_factory_t> replaced;
    std::lock_guard lock(m_mutex);
    auto& slot = m_factories[{std::move(scheme), std::move(domain)}];
    replaced = std::exchange(slot, std::move(factory));
}

cef_cpp::Ref<cef_scheme_handler_factory_t> Runtime::find_factory(const std::string& scheme,
                                                                 const std::string& domain) const {
    std::lock_guard lock(m_mutex);
    // The exact domain is tried first, then the entry without a domain, which serves the whole
    // scheme. A factory stored for {"app", ""} thus answers for {"app", "home"} unless that pair
    // has its own.
    for (const std::string& key : {domain, std::string()}) {
        const auto found = m_factories.find({scheme, key});
        if (found != m_factories.end()) {
            return found->second;
        }
    }
    return {};
}

std::shared_ptr<BrowserState> Runtime::add_browser() {
    std::lock_guard lock(m_mutex);
    // The id is taken and the browser entered under one lock, so two threads cannot get the same
    // id.
    auto state = std::make_shared<BrowserState>(m_next_browser_id++);
    m_browsers.emplace(state->id, state);
    return state;
}

std::shared_ptr<BrowserState> Runtime::find_browser(int id) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_browsers.find(id);
    return found != m_browsers.end() ? found->second : nullptr;
}

// A snapshot in ascending order, as the map is sorted by id. A browser may be gone by the time its
// id is used, so expect null from find_browser.
std::vector<int> Runtime::browser_ids() const {
    std::lock_guard lock(m_mutex);
    std::vector<int> ids;
    for (const auto& entry : m_browsers) {
        ids.push_back(entry.first);
    }
    return ids;
}

}  // namespace cef_runtime

using cef_runtime::Runtime;

namespace {

int post_task(cef_thread_id_t thread_id, cef_task_t* task, std::int64_t delay_ms) {
    // The queued work owns the task's reference; destroying unrun work releases it.
    auto owned = std::make_shared<cef_cpp::Ref<cef_task_t>>(cef_cpp::Ref<cef_task_t>::adopt(task));
    if (task == nullptr) {
        return 0;
    }
    // Copies of the work share the one reference through `owned`. When post() refuses the thread
    // id, the work is dropped, the task is released and the result is 0.
    return Runtime::the().post(
               thread_id, [owned] { (*owned)->execute(owned->get()); }, delay_ms)
               ? 1
               : 0;
}

}  // namespace

extern "C" {

int cef_initialize(const cef_main_args_t* /*args*/, const cef_settings_t* settings,
                   cef_app_t* application, void* /*windows_sandbox_info*/) {
    if (settings == nullptr) {
        // The call takes over the application's reference even when it fails, so it is released
        // here; otherwise initialize() adopts it.
        cef_cpp::release(application);
        return 0;
    }
    return Runtime::the().initialize(*settings, application) ? 1 : 0;
}

void cef_shutdown(void) { Runtime::the().shutdown(); }

int cef_post_task(cef_thread_id_t thread_id, cef_task_t* task) {
    return post_task(thread_id, task, 0);
}

int cef_post_delayed_task(cef_thread_id_t thread_id, cef_task_t* task, int64_t delay_ms) {
    return post_task(thread_id, task, delay_ms);
}

int cef_currently_on(cef_thread_id_t thread_id) {
    return cef_runtime::TaskRunner::current_thread_id() == static_cast<int>(thread_id) ? 1 : 0;
}

}  // extern "C"
