/*
 * Drives the Windows media transport controls of one window through their raw COM interfaces.
 * Opening gets the controls through the interop factory, enables the buttons and registers two
 * handlers; after that the display, status and timeline calls write to the system, while button
 * presses and seek requests come back through the handlers to free functions. The small owner
 * classes at the top hold references and strings, so early returns release what was obtained. The
 * display methods rely on a set-up that succeeded, since they use the updater and the second
 * controls interface without checking them.
 */
#include "windows_sink/system_controls.h"

#include <asyncinfo.h>
#include <roapi.h>
#include <winstring.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "base/wide_text.h"
#include "logging/logging.h"
#include "windows_sink/buttons.h"
#include "windows_sink/media_interfaces.h"

namespace crv::windows_sink {

namespace {

using namespace winrt;

// IAsyncInfo and IAgileObject, whose identifiers the import libraries may lack.
constexpr IID kIID_IAsyncInfo = {0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// Answering to this identifier tells COM that the object may be called directly from any thread,
// without marshalling.
constexpr IID kIID_IAgileObject = {0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

// Writing a thumbnail into memory takes microseconds; this only bounds a
// system that never finishes.
constexpr std::chrono::seconds kStoreLimit{5};

// One reference to a COM object, released with its owner.
template <typename T>
class Com {
public:
    Com() = default;
    // The reference changes hands without AddRef or Release; the source is left null, so its
    // destructor releases nothing.
    Com(Com&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    Com& operator=(Com&& other) noexcept {
        // Without this test, moving an object onto itself would release the reference it is meant
        // to keep.
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { reset(); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset() {
        if (m_object != nullptr) {
            // The pointer is nulled before Release runs, so code that Release sets off cannot find
            // and release the same reference again.
            std::exchange(m_object, nullptr)->Release();
        }
    }
    // For calls that hand out a new reference.
    void** out() {
        // A reference still held would be overwritten by the callee and leak.
        reset();
        return reinterpret_cast<void**>(&m_object);
    }
    // The same as out, for methods that take a typed pointer instead of an interface identifier
    // and void**.
    T** typed_out() {
        reset();
        return &m_object;
    }
    template <typename U>
    Com<U> query(const IID& iid) const {
        // QueryInterface adds the reference that the result owns. On a null object or an
        // unsupported interface the result is empty, so callers test it instead of an HRESULT.
        Com<U> other;
        if (m_object != nullptr) {
            m_object->QueryInterface(iid, other.out());
        }
        return other;
    }

private:
    T* m_object = nullptr;
};

// Owns one HSTRING. A null handle is the Windows Runtime's empty string, so a failed creation
// reads as empty text, and deleting null is allowed.
class HString {
public:
    explicit HString(std::wstring_view text) {
        if (FAILED(WindowsCreateString(text.data(), static_cast<UINT32>(text.size()), &m_string))) {
            m_string = nullptr;
        }
    }
    // WindowsCreateString copies the characters, so the converted text need not outlive this
    // constructor.
    explicit HString(std::string_view utf8) : HString(std::wstring_view(to_wide(utf8))) {}
    HString(const HString&) = delete;
    HString& operator=(const HString&) = delete;
    ~HString() { WindowsDeleteString(m_string); }
    HSTRING get() const { return m_string; }

private:
    HSTRING m_string = nullptr;
};

template <typename T>
Com<T> activation_factory(const wchar_t* class_name, const IID& iid) {
    Com<T> factory;
    // The HRESULT is dropped because a failure leaves the factory empty, and callers check for
    // that. The temporary string lives until the call has returned.
    RoGetActivationFactory(HString(std::wstring_view(class_name)).get(), iid, factory.out());
    return factory;
}

template <typename T>
Com<T> activate(const wchar_t* class_name, const IID& iid) {
    Com<IInspectable> instance;
    if (FAILED(RoActivateInstance(HString(std::wstring_view(class_name)).get(), instance.typed_out()))) {
        return {};
    }
    // Activation gives only the base interface. Its reference is released on return, while the one
    // from the query keeps the object alive.
    return instance.template query<T>(iid);
}

// An event handler the system holds: reference counted, agile (it may be
// called on any thread), and it hands what it receives to `Handle`. It is
// released through its interface, never deleted through it, so the interface
// needs no virtual destructor (which would add a slot the system lacks).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Interface, typename Args, void (*Handle)(Args*)>
class Handler final : public Interface {
public:
    explicit Handler(const IID& iid) : m_iid(iid) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        // The handler answers to three identities: the base interface, the agile marker and the
        // delegate's own identifier. Each success hands out a counted reference.
        if (iid == IID_IUnknown || iid == kIID_IAgileObject || iid == m_iid) {
            AddRef();
            *out = static_cast<Interface*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first because the member is gone after the delete. Reading it again
        // before the test could also see another thread's change.
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(ISystemMediaTransportControls*, Args* args) override {
        if (args != nullptr) {
            Handle(args);
        }
        // Success is reported even for null arguments, which are ignored.
        return S_OK;
    }

private:
    // Private, so a handler can live only on the heap and ends only through Release.
    ~Handler() = default;
    const IID m_iid;
    // Starts at one for the creator, who has to release that reference once the handler is
    // registered.
    std::atomic<ULONG> m_references{1};
};
#pragma GCC diagnostic pop

// Runs on whatever thread the system calls from. It gets only the event arguments and no pointer
// to the controls object, so a late event cannot reach one that is already destroyed.
void on_button(ISystemMediaTransportControlsButtonPressedEventArgs* args) {
    INT32 button = -1;
    if (SUCCEEDED(args->get_Button(&button))) {
        press_button(button);
    }
}

void on_seek(IPlaybackPositionChangeRequestedEventArgs* args) {
    TimeSpan position{};
    if (SUCCEEDED(args->get_RequestedPlaybackPosition(&position))) {
        // The duration is passed on unconverted in 100-nanosecond units: a seek to 10 seconds
        // arrives as 100000000.
        request_seek(position.Duration);
    }
}

using ButtonHandler = Handler<IButtonPressedHandler, ISystemMediaTransportControlsButtonPressedEventArgs, on_button>;
using SeekHandler =
    Handler<IPositionChangeRequestedHandler, IPlaybackPositionChangeRequestedEventArgs, on_seek>;

// Waits until an asynchronous operation is no longer running; true when it
// completed.
bool wait_for(IAsyncOperationUInt32* operation) {
    Com<IAsyncInfo> info;
    operation->QueryInterface(kIID_IAsyncInfo, info.out());
    if (!info) {
        return false;
    }
    const auto limit = std::chrono::steady_clock::now() + kStoreLimit;
    AsyncStatus status = Started;
    // Polls every millisecond until the state changes, the query fails or the limit passes. After
    // a timeout the status is still Started, so the result is false, as it is for Error and
    // Canceled.
    while (SUCCEEDED(info->get_Status(&status)) && status == Started &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status == Completed;
}

// Stopped leaves the switch for the shared return, so a value outside the enumeration is shown as
// stopped too.
INT32 system_status(PlaybackStatus status) {
    switch (status) {
        case PlaybackStatus::Playing: return MediaPlaybackStatus::Playing;
        case PlaybackStatus::Paused: return MediaPlaybackStatus::Paused;
        case PlaybackStatus::Stopped: break;
    }
    return MediaPlaybackStatus::Stopped;
}

class SystemControls final : public MediaControls {
public:
    explicit SystemControls(Com<ISystemMediaTransportControls> controls) : m_controls(std::move(controls)) {}

    SystemControls(const SystemControls&) = delete;
    SystemControls& operator=(const SystemControls&) = delete;

    // Undoes only the steps whose token or flag was recorded, so it also serves a set-up that
    // broke off midway. The handlers go first, before the display is cleared and the controls are
    // disabled.
    ~SystemControls() override {
        if (m_button_token) {
            m_controls->remove_ButtonPressed(*m_button_token);
        }
        if (m_seek_token && m_controls2) {
            m_controls2->remove_PlaybackPositionChangeRequested(*m_seek_token);
        }
        if (m_enabled) {
            m_updater->ClearAll();
            m_updater->Update();
            m_controls->put_IsEnabled(FALSE);
        }
    }

    // Enables the buttons and registers the handlers; false on any failure.
    bool set_up() {
        // The chain stops at the first failure. The display updater comes last, so m_enabled, set
        // right after, also means that m_updater is not null.
        bool ok = SUCCEEDED(m_controls->put_IsEnabled(TRUE)) && SUCCEEDED(m_controls->put_IsPlayEnabled(TRUE)) &&
                  SUCCEEDED(m_controls->put_IsPauseEnabled(TRUE)) &&
                  SUCCEEDED(m_controls->put_IsStopEnabled(TRUE)) &&
                  SUCCEEDED(m_controls->put_IsNextEnabled(TRUE)) &&
                  SUCCEEDED(m_controls->put_IsPreviousEnabled(TRUE)) &&
                  SUCCEEDED(m_controls->get_DisplayUpdater(m_updater.typed_out())) && m_updater;
        if (!ok) {
            return false;
        }
        m_enabled = true;
        EventRegistrationToken token{};
        auto* buttons = new ButtonHandler(kIID_ButtonPressedHandler);
        ok = SUCCEEDED(m_controls->add_ButtonPressed(buttons, &token));
        // Registration takes its own reference, so the creator's is given up either way: after a
        // success the system keeps the handler alive, after a failure this frees it.
        buttons->Release();
        if (!ok) {
            return false;
        }
        // Saved before the second registration, which reuses the same variable.
        m_button_token = token;
        m_controls2 = m_controls.query<ISystemMediaTransportControls2>(kIID_ISystemMediaTransportControls2);
        if (!m_controls2) {
            return false;
        }
        auto* seeks = new SeekHandler(kIID_PositionChangeRequestedHandler);
        ok = SUCCEEDED(m_controls2->add_PlaybackPositionChangeRequested(seeks, &token));
        seeks->Release();
        if (!ok) {
            return false;
        }
        m_seek_token = token;
        return true;
    }

    void set_status(PlaybackStatus status) override { m_controls->put_PlaybackStatus(system_status(status)); }

    // Rebuilds the whole display from the fields. Nothing is visible until Update, so the overlay
    // goes from the old item to the new one without an empty state between.
    void show(const DisplayFields& fields) override {
        m_updater->ClearAll();
        if (fields.music) {
            // The type has to be set before the matching properties are fetched; the music
            // properties belong to a display of type Music.
            m_updater->put_Type(MediaPlaybackType::Music);
            Com<IMusicDisplayProperties> music;
            if (SUCCEEDED(m_updater->get_MusicProperties(music.typed_out())) && music) {
                music->put_Title(HString(fields.title).get());
                music->put_Artist(HString(fields.artist).get());
                // The album title and track number live on a later interface. If it is not
                // available, title and artist are still shown.
                if (auto music2 = music.query<IMusicDisplayProperties2>(kIID_IMusicDisplayProperties2)) {
                    music2->put_AlbumTitle(HString(fields.album).get());
                    if (fields.track_number) {
                        music2->put_TrackNumber(*fields.track_number);
                    }
                }
            }
        } else {
            m_updater->put_Type(MediaPlaybackType::Video);
            Com<IVideoDisplayProperties> video;
            if (SUCCEEDED(m_updater->get_VideoProperties(video.typed_out())) && video) {
                video->put_Title(HString(fields.title).get());
                if (fields.subtitle) {
                    video->put_Subtitle(HString(*fields.subtitle).get());
                }
            }
        }
        // ClearAll dropped the picture along with the texts, so the stored one is put back.
        if (m_thumbnail) {
            m_updater->put_Thumbnail(m_thumbnail.get());
        }
        m_updater->Update();
    }

    void clear() override {
        // Forgotten here as well, or the next show would put the old picture on a new item.
        m_thumbnail.reset();
        m_updater->ClearAll();
        m_updater->Update();
    }

    void show_thumbnail(std::span<const std::uint8_t> image) override {
        Com<IRandomAccessStreamReference> reference = stream_reference(image);
        // A picture that cannot be wrapped leaves the former one both stored and on display.
        if (!reference) {
            return;
        }
        m_thumbnail = std::move(reference);
        // There is no ClearAll here, so the texts already set stay as they are.
        m_updater->put_Thumbnail(m_thumbnail.get());
        m_updater->Update();
    }

    void update_timeline(const Timeline& timeline) override {
        // A fresh properties object is filled for each update; if it cannot be created, the seek
        // bar keeps its last values.
        auto properties = activate<ISystemMediaTransportControlsTimelineProperties>(
            kTimelinePropertiesClass, kIID_ISystemMediaTransportControlsTimelineProperties);
        if (!properties) {
            return;
        }
        properties->put_StartTime(TimeSpan{timeline.start});
        properties->put_EndTime(TimeSpan{timeline.end});
        properties->put_Position(TimeSpan{timeline.position});
        properties->put_MinSeekTime(TimeSpan{timeline.min_seek});
        properties->put_MaxSeekTime(TimeSpan{timeline.max_seek});
        m_controls2->UpdateTimelineProperties(properties.get());
    }

    // Set-up enables both buttons, and they stay so until the first call here. These switches act
    // on the controls directly and need no Update.
    void set_queue_buttons(bool can_go_next, bool can_go_previous) override {
        m_controls->put_IsNextEnabled(can_go_next ? TRUE : FALSE);
        m_controls->put_IsPreviousEnabled(can_go_previous ? TRUE : FALSE);
    }

private:
    // The image in a new in-memory stream, as the display's thumbnail takes it.
    static Com<IRandomAccessStreamReference> stream_reference(std::span<const std::uint8_t> image) {
        auto stream = activate<IRandomAccessStream>(kInMemoryRandomAccessStreamClass, kIID_IRandomAccessStream);
        auto output = stream.query<IOutputStream>(kIID_IOutputStream);
        auto writers = activation_factory<IDataWriterFactory>(kDataWriterClass, kIID_IDataWriterFactory);
        auto references = activation_factory<IRandomAccessStreamReferenceStatics>(
            kRandomAccessStreamReferenceClass, kIID_IRandomAccessStreamReferenceStatics);
        // An empty stream gives an empty output interface, so this test covers a failed stream
        // activation too.
        if (!output || !writers || !references) {
            return {};
        }
        Com<IDataWriter> writer;
        if (FAILED(writers->CreateDataWriter(output.get(), writer.typed_out())) || !writer) {
            return {};
        }
        Com<IAsyncOperationUInt32> store;
        // WriteBytes only fills the writer's buffer; StoreAsync moves it into the stream. The wait
        // is needed because the reference made below must find the bytes already there.
        const bool stored =
            SUCCEEDED(writer->WriteBytes(static_cast<UINT32>(image.size()), const_cast<BYTE*>(image.data()))) &&
            SUCCEEDED(writer->StoreAsync(store.typed_out())) && store && wait_for(store.get());
        // Released with the stream still attached, the writer would close it.
        Com<IOutputStream> detached;
        writer->DetachStream(detached.typed_out());
        if (!stored) {
            return {};
        }
        // Made from the stream itself, not from the output interface the writer used. If the call
        // fails, the empty result makes show_thumbnail return early.
        Com<IRandomAccessStreamReference> reference;
        references->CreateFromStream(stream.get(), reference.typed_out());
        return reference;
    }

    const Com<ISystemMediaTransportControls> m_controls;
    Com<ISystemMediaTransportControls2> m_controls2;
    Com<ISystemMediaTransportControlsDisplayUpdater> m_updater;
    // Empty until the registration succeeds; the destructor removes only a handler whose token is
    // present.
    std::optional<EventRegistrationToken> m_button_token;
    std::optional<EventRegistrationToken> m_seek_token;
    bool m_enabled = false;
    // Kept so that show can restore it after clearing the display.
    Com<IRandomAccessStreamReference> m_thumbnail;
};

}  // namespace

std::unique_ptr<MediaControls> open_system_controls(HWND window) {
    Com<ISystemMediaTransportControls> controls;
    // A desktop window has its controls looked up by handle, which goes through this interop
    // interface of the class's factory.
    auto interop = activation_factory<ISystemMediaTransportControlsInterop>(
        kSystemMediaTransportControlsClass, kIID_ISystemMediaTransportControlsInterop);
    if (interop) {
        interop->GetForWindow(window, kIID_ISystemMediaTransportControls, controls.out());
    }
    if (!controls) {
        CRV_ERROR("Media", "[SMTC] GetForWindow returned null");
        return nullptr;
    }
    // The object takes ownership before set-up runs, so the early return below destroys it and
    // removes a button handler that was already registered.
    auto made = std::make_unique<SystemControls>(std::move(controls));
    if (!made->set_up()) {
        return nullptr;
    }
    CRV_INFO("Media", "[SMTC] Initialized");
    return made;
}

}  // namespace crv::windows_sink
