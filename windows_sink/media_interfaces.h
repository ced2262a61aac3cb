// The few Windows Runtime interfaces the media session calls, declared here
// because the compiler's Windows headers have none of them. Each is written
// from the interface's published identifier and method order; methods the
// session never calls keep their slot with a placeholder signature of the same
// shape, so every called method sits at its true position in the table.
//
// Only system_controls.cpp uses this header.
#pragma once

#include <windows.h>

#include <eventtoken.h>
#include <inspectable.h>

// A COM interface is its table of methods and nothing else: a virtual
// destructor would add a slot the system does not have.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace crv::windows_sink::winrt {

// Windows.Foundation.TimeSpan: a duration in 100-nanosecond units.
struct TimeSpan {
    // Signed. A position of 90 seconds is 900,000,000; Timeline in media_controls.h counts in the
    // same unit, so its values need no conversion.
    INT64 Duration;
};

// Windows.Media.MediaPlaybackStatus
enum MediaPlaybackStatus : INT32 {
    // The numbers differ from PlaybackStatus in media_controls.h, where Playing is 0 and Paused is
    // 1. A plain cast would turn Playing into Closed and Paused into Changing, so the values have
    // to be mapped by name.
    Closed = 0,
    Changing = 1,
    Stopped = 2,
    Playing = 3,
    Paused = 4
};
// Windows.Media.MediaPlaybackType
enum MediaPlaybackType : INT32 {
    // The display updater's put_Type takes these as a plain INT32.
    Unknown = 0,
    Music = 1,
    Video = 2,
    Image = 3
};

// Declared ahead because the tables below name each other by pointer before the definitions
// appear; the display updater, for one, uses IRandomAccessStreamReference, which is defined near
// the end.
struct ISystemMediaTransportControls;
struct ISystemMediaTransportControlsButtonPressedEventArgs;
struct IPlaybackPositionChangeRequestedEventArgs;
struct IRandomAccessStream;
struct IRandomAccessStreamReference;
struct IOutputStream;

// Windows.Foundation.IAsyncInfo is in the compiler's headers (asyncinfo.h);
// an operation is waited for through it.

// Windows.Foundation.IAsyncOperation<UInt32>, as DataWriter.StoreAsync returns it.
inline constexpr IID kIID_IAsyncOperationUInt32 = {
    0xef60385f, 0xbe78, 0x584b, {0xaa, 0xef, 0x78, 0x29, 0xad, 0xa2, 0xb0, 0xde}};
// Stands for one instance of a generic interface. Each instance has an identifier of its own,
// derived from its type arguments, so this one serves UInt32 results only.
struct IAsyncOperationUInt32 : IInspectable {
    // The completion handler is typed as IUnknown, which keeps the slot the right shape without
    // declaring the generic handler type.
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown** handler) = 0;
    // Gives a result only once the operation has completed; calling it earlier returns a failure
    // code.
    virtual HRESULT STDMETHODCALLTYPE GetResults(UINT32* result) = 0;
};

// Windows.Foundation.TypedEventHandler<SystemMediaTransportControls,
//     SystemMediaTransportControlsButtonPressedEventArgs>
inline constexpr IID kIID_ButtonPressedHandler = {
    0x0557e996, 0x7b23, 0x5bae, {0xaa, 0x81, 0xea, 0x0d, 0x67, 0x11, 0x43, 0xa4}};
// Implemented on this side and called by the system. It derives from IUnknown, as Windows Runtime
// delegates do, so Invoke is slot 3 counting from 0; deriving from IInspectable would move it to
// slot 6 and the system would call the wrong method.
struct IButtonPressedHandler : IUnknown {
    // Both pointers are borrowed for the length of the call; an implementation that keeps one must
    // AddRef it. No C++ exception may leave Invoke, since the caller understands only the HRESULT.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ISystemMediaTransportControls* sender,
                                             ISystemMediaTransportControlsButtonPressedEventArgs* args) = 0;
};

// Windows.Foundation.TypedEventHandler<SystemMediaTransportControls,
//     PlaybackPositionChangeRequestedEventArgs>
inline constexpr IID kIID_PositionChangeRequestedHandler = {
    0x44e34f15, 0xbdc0, 0x50a7, {0xac, 0xe4, 0x39, 0xe9, 0x1f, 0xb7, 0x53, 0xf1}};
// The same shape as the button handler but a different identifier. An implementation's
// QueryInterface has to answer for kIID_PositionChangeRequestedHandler as well as for IUnknown.
struct IPositionChangeRequestedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(ISystemMediaTransportControls* sender,
                                             IPlaybackPositionChangeRequestedEventArgs* args) = 0;
};

// Windows.Media.ISystemMediaTransportControlsButtonPressedEventArgs
struct ISystemMediaTransportControlsButtonPressedEventArgs : IInspectable {
    // Yields the number that button_action in buttons.h takes. No identifier is needed for this
    // interface because the object arrives already typed as the argument of Invoke.
    virtual HRESULT STDMETHODCALLTYPE get_Button(INT32* button) = 0;
};

// Windows.Media.IPlaybackPositionChangeRequestedEventArgs
struct IPlaybackPositionChangeRequestedEventArgs : IInspectable {
    // The Duration is in the ticks that request_seek in buttons.h expects, so it must not be
    // turned into milliseconds first.
    virtual HRESULT STDMETHODCALLTYPE get_RequestedPlaybackPosition(TimeSpan* position) = 0;
};

// Windows.Media.IMusicDisplayProperties
struct IMusicDisplayProperties : IInspectable {
    // Title, album artist and artist all use HSTRING, so a swapped pair would still compile and
    // silently fill the wrong field. A string read through a getter belongs to the caller, who
    // frees it with WindowsDeleteString; one passed to a setter stays the caller's.
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AlbumArtist(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Artist(HSTRING value) = 0;
};

// Windows.Media.IMusicDisplayProperties2
inline constexpr IID kIID_IMusicDisplayProperties2 = {
    0x00368462, 0x97d3, 0x44b9, {0xb0, 0x0f, 0x00, 0x8a, 0xfc, 0xef, 0xaf, 0x18}};
// A second interface on the music properties object, reached by QueryInterface from
// IMusicDisplayProperties. Album title and track number exist only here.
struct IMusicDisplayProperties2 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AlbumTitle(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TrackNumber(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TrackNumber(UINT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Genres(IUnknown** value) = 0;
};

// Windows.Media.IVideoDisplayProperties
struct IVideoDisplayProperties : IInspectable {
    // The video counterpart has no artist or album; the subtitle is its only second line.
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Subtitle(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Subtitle(HSTRING value) = 0;
};

// Windows.Media.ISystemMediaTransportControlsDisplayUpdater
struct ISystemMediaTransportControlsDisplayUpdater : IInspectable {
    // Collects what the overlay shows. The setters here and on the property objects only prepare
    // values, which appear when Update is called.
    virtual HRESULT STDMETHODCALLTYPE get_Type(INT32* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Type(INT32 type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AppMediaId(HSTRING* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AppMediaId(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Thumbnail(IRandomAccessStreamReference** value) = 0;
    // Takes a stream reference, not image bytes. Encoded bytes get here by way of an in-memory
    // stream, a data writer to fill it and CreateFromStream to wrap it.
    virtual HRESULT STDMETHODCALLTYPE put_Thumbnail(IRandomAccessStreamReference* value) = 0;
    // The returned interface carries a reference that the caller must release, as with the other
    // interface getters in these tables.
    virtual HRESULT STDMETHODCALLTYPE get_MusicProperties(IMusicDisplayProperties** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VideoProperties(IVideoDisplayProperties** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ImageProperties(IInspectable** value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyFromFileAsync(INT32 type, IInspectable* source,
                                                        IInspectable** operation) = 0;
    // Clears the prepared values; what is on screen changes with the next Update.
    virtual HRESULT STDMETHODCALLTYPE ClearAll() = 0;
    virtual HRESULT STDMETHODCALLTYPE Update() = 0;
};

// Windows.Media.ISystemMediaTransportControlsTimelineProperties
inline constexpr IID kIID_ISystemMediaTransportControlsTimelineProperties = {
    0x5125316a, 0xc3a2, 0x475b, {0x85, 0x07, 0x93, 0x53, 0x4d, 0xc8, 0x8f, 0x15}};
// A plain holder of values: setting them affects nothing shown until the object is handed to
// UpdateTimelineProperties.
struct ISystemMediaTransportControlsTimelineProperties : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_StartTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_StartTime(TimeSpan value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_EndTime(TimeSpan value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MinSeekTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MinSeekTime(TimeSpan value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MaxSeekTime(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_MaxSeekTime(TimeSpan value) = 0;
    // Position comes last here but third in Timeline of media_controls.h, so copy the fields by
    // name, not by order.
    virtual HRESULT STDMETHODCALLTYPE get_Position(TimeSpan* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Position(TimeSpan value) = 0;
};

// Windows.Media.ISystemMediaTransportControls
inline constexpr IID kIID_ISystemMediaTransportControls = {
    0x99fa3ff4, 0x1742, 0x42a6, {0x90, 0x2e, 0x08, 0x7d, 0x41, 0xf9, 0x65, 0xec}};
// The order of declaration is the binary contract. IUnknown fills slots 0 to 2 and IInspectable 3
// to 5, so get_PlaybackStatus is slot 6, put_PlaybackStatus slot 7 and add_ButtonPressed slot 32.
// Removing or inserting one line shifts all the methods after it, with no complaint from the
// compiler.
struct ISystemMediaTransportControls : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(INT32* status) = 0;
    // Takes a MediaPlaybackStatus value.
    virtual HRESULT STDMETHODCALLTYPE put_PlaybackStatus(INT32 status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DisplayUpdater(ISystemMediaTransportControlsDisplayUpdater** updater) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SoundLevel(INT32* level) = 0;
    // These flags use the Windows type boolean, a single byte, not the four-byte BOOL; a getter
    // given the address of a BOOL would fill only one of its bytes.
    virtual HRESULT STDMETHODCALLTYPE get_IsEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPlayEnabled(boolean value) = 0;
    // Stop comes before pause in this table, while the button numbers in buttons.cpp have pause as
    // 1 and stop as 2.
    virtual HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStopEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPauseEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsRecordEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsFastForwardEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsRewindEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPreviousEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsNextEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelUpEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsChannelUpEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelDownEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsChannelDownEnabled(boolean value) = 0;
    // The controls keep their own reference to the handler until it is removed. The token written
    // here is the only key for removing it, so it has to be stored.
    virtual HRESULT STDMETHODCALLTYPE add_ButtonPressed(IButtonPressedHandler* handler,
                                                        EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ButtonPressed(EventRegistrationToken token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_PropertyChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PropertyChanged(EventRegistrationToken token) = 0;
};

// Windows.Media.ISystemMediaTransportControls2
inline constexpr IID kIID_ISystemMediaTransportControls2 = {
    0xea98d2f6, 0x7f3c, 0x4af2, {0xa5, 0x86, 0x72, 0x88, 0x98, 0x08, 0xef, 0xb1}};
// A separate interface on the same object, not an extension of the first table. It has to be
// fetched with QueryInterface: through a mere pointer cast, slot 6 would be get_PlaybackStatus
// rather than get_AutoRepeatMode.
struct ISystemMediaTransportControls2 : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(INT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoRepeatMode(INT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ShuffleEnabled(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ShuffleEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackRate(DOUBLE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PlaybackRate(DOUBLE value) = 0;
    // Takes the whole timeline in one object, so start, end, seek limits and position change
    // together.
    virtual HRESULT STDMETHODCALLTYPE UpdateTimelineProperties(
        ISystemMediaTransportControlsTimelineProperties* properties) = 0;
    // Its token is valid only for the matching remove method below, not for remove_ButtonPressed.
    virtual HRESULT STDMETHODCALLTYPE add_PlaybackPositionChangeRequested(IPositionChangeRequestedHandler* handler,
                                                                          EventRegistrationToken* token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PlaybackPositionChangeRequested(EventRegistrationToken token) = 0;
};

// Windows.Media.ISystemMediaTransportControlsInterop (the desktop way to get
// the controls of a window).
inline constexpr IID kIID_ISystemMediaTransportControlsInterop = {
    0xddb0472d, 0xc911, 0x4a1f, {0x86, 0xd9, 0xdc, 0x3d, 0x71, 0xa9, 0x5f, 0x5a}};
struct ISystemMediaTransportControlsInterop : IInspectable {
    // Called on the activation factory of the controls class. The result is an untyped void**, so
    // riid must name the interface the receiving pointer is declared as; the compiler cannot check
    // that the two agree.
    virtual HRESULT STDMETHODCALLTYPE GetForWindow(HWND window, REFIID riid, void** controls) = 0;
};

// Windows.Storage.Streams.IOutputStream
inline constexpr IID kIID_IOutputStream = {
    0x905a0fe6, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
// Serves mainly as the type that links a random access stream to the data writer, which does the
// writing.
struct IOutputStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE WriteAsync(IInspectable* buffer, IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushAsync(IInspectable** operation) = 0;
};

// Windows.Storage.Streams.IRandomAccessStream (InMemoryRandomAccessStream's
// default interface).
inline constexpr IID kIID_IRandomAccessStream = {
    0x905a0fe1, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
// Reading and writing views are taken from this one object, so a stream filled through its output
// view can then be wrapped for reading.
struct IRandomAccessStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT64* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Size(UINT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetInputStreamAt(UINT64 position, IInspectable** stream) = 0;
    // Position is a byte offset from the start; 0 writes from the beginning. The view has its own
    // position and does not move that of the parent stream.
    virtual HRESULT STDMETHODCALLTYPE GetOutputStreamAt(UINT64 position, IOutputStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Position(UINT64* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Seek(UINT64 position) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloneStream(IRandomAccessStream** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanRead(boolean* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanWrite(boolean* value) = 0;
};

// Windows.Storage.Streams.IDataWriter
struct IDataWriter : IInspectable {
    // Of this long table only a few methods matter for storing bytes, yet the rest must stay to
    // keep StoreAsync and DetachStream in their slots.
    virtual HRESULT STDMETHODCALLTYPE get_UnstoredBufferLength(UINT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UnicodeEncoding(INT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UnicodeEncoding(INT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ByteOrder(INT32* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ByteOrder(INT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteByte(BYTE value) = 0;
    // Copies the bytes into the writer's own buffer; nothing reaches the stream before StoreAsync.
    // The pointer is not const though the data is only read, so a const buffer needs a cast. The
    // length is 32 bits wide.
    virtual HRESULT STDMETHODCALLTYPE WriteBytes(UINT32 length, BYTE* bytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBuffer(IInspectable* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBufferRange(IInspectable* buffer, UINT32 start, UINT32 count) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteBoolean(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteGuid(GUID value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt16(INT16 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt32(INT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteInt64(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt16(UINT16 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt32(UINT32 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteUInt64(UINT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteSingle(FLOAT value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteDouble(DOUBLE value) = 0;
    // The real parameter is a structure holding one 64-bit integer, for which INT64 has the same
    // size.
    virtual HRESULT STDMETHODCALLTYPE WriteDateTime(INT64 value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteTimeSpan(TimeSpan value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteString(HSTRING value, UINT32* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE MeasureString(HSTRING value, UINT32* length) = 0;
    // Starts the transfer to the stream and returns at once. The operation has to complete before
    // the stream is used; its result is the number of bytes stored.
    virtual HRESULT STDMETHODCALLTYPE StoreAsync(IAsyncOperationUInt32** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushAsync(IInspectable** operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE DetachBuffer(IInspectable** buffer) = 0;
    // Separates the stream from the writer, which otherwise closes it along with itself. It
    // belongs after a completed StoreAsync, as bytes still buffered would not be in the stream.
    virtual HRESULT STDMETHODCALLTYPE DetachStream(IOutputStream** stream) = 0;
};

// Windows.Storage.Streams.IDataWriterFactory (the activation factory of DataWriter)
inline constexpr IID kIID_IDataWriterFactory = {
    0x338c67c2, 0x8b84, 0x4c2b, {0x9c, 0x50, 0x7b, 0x87, 0x67, 0x84, 0x7a, 0x1f}};
struct IDataWriterFactory : IInspectable {
    // Binds the new writer to the given output stream; a writer made without one has nowhere to
    // store.
    virtual HRESULT STDMETHODCALLTYPE CreateDataWriter(IOutputStream* stream, IDataWriter** writer) = 0;
};

// Windows.Storage.Streams.IRandomAccessStreamReference
struct IRandomAccessStreamReference : IInspectable {
    // Present for completeness of the table: the reference is made to be passed on, and its reader
    // opens the stream.
    virtual HRESULT STDMETHODCALLTYPE OpenReadAsync(IInspectable** operation) = 0;
};

// Windows.Storage.Streams.IRandomAccessStreamReferenceStatics (the activation
// factory of RandomAccessStreamReference)
inline constexpr IID kIID_IRandomAccessStreamReferenceStatics = {
    0x857309dc, 0x3fbf, 0x4e7d, {0x98, 0x6f, 0xef, 0x3b, 0x1a, 0x07, 0xa9, 0x64}};
struct IRandomAccessStreamReferenceStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CreateFromFile(IInspectable* file, IRandomAccessStreamReference** reference) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateFromUri(IInspectable* uri, IRandomAccessStreamReference** reference) = 0;
    // Third in the table, so the file and URI variants above must stay even where only streams are
    // used.
    virtual HRESULT STDMETHODCALLTYPE CreateFromStream(IRandomAccessStream* stream,
                                                       IRandomAccessStreamReference** reference) = 0;
};

// Class names for activation.
inline constexpr wchar_t kSystemMediaTransportControlsClass[] = L"Windows.Media.SystemMediaTransportControls";
// Created by default activation, which returns an IInspectable; QueryInterface with the timeline
// identifier then gives the typed table. The activation functions take an HSTRING, whose length
// must leave out the array's terminating null.
inline constexpr wchar_t kTimelinePropertiesClass[] =
    L"Windows.Media.SystemMediaTransportControlsTimelineProperties";
// Also created by default activation, and starts out empty.
inline constexpr wchar_t kInMemoryRandomAccessStreamClass[] = L"Windows.Storage.Streams.InMemoryRandomAccessStream";
// Its factory is requested as IDataWriterFactory to get a writer already bound to a stream.
inline constexpr wchar_t kDataWriterClass[] = L"Windows.Storage.Streams.DataWriter";
// Has no default activation; instances come only from the static methods of its factory.
inline constexpr wchar_t kRandomAccessStreamReferenceClass[] = L"Windows.Storage.Streams.RandomAccessStreamReference";

}  // namespace crv::windows_sink::winrt

#pragma GCC diagnostic pop
