#include "velmarin-kit/src/file/bundle/forms/clip_source_form.hpp"

#include <utility>
#include <variant>

namespace velmarin::kit::file::bundle::forms {

namespace {

using namespace record;

// A codec for an optional member whose value has its own codec: null reads as absent.
template <class C>
struct Nullable {
  C inner;
  template <class T>
  Result<void> read(Source& s, std::optional<T>& out) const {
    if (VELMARIN_TRY(s.peek()) == Token::null) {
      VELMARIN_TRY(s.take_null());
      out.reset();
      return {};
    }
    return inner.read(s, out.emplace());
  }
  template <class T>
  WriteResult write(Writer& w, const std::optional<T>& v) const {
    if (!v) {
      w.null();
      return {};
    }
    return inner.write(w, *v);
  }
};
template <class C>
Nullable(C) -> Nullable<C>;

// Captures the value once and tries each form on it in order; none reading gives the
// untagged-enum text of `name`, what the attempts reported is dropped.
template <class T, class Current, class Older, class Convert>
Result<void> read_compat(Source& s, T& out, std::string_view name, const Current& current,
                         const Older& older, Convert convert) {
  const Content content = VELMARIN_TRY(s.capture());
  {
    ContentSource buffered(content);
    T value{};
    if (current.read(buffered, value)) {
      out = std::move(value);
      return {};
    }
  }
  {
    ContentSource buffered(content);
    typename Older::value_type value{};
    if (older.form.read(buffered, value)) {
      out = convert(std::move(value));
      return {};
    }
  }
  return std::unexpected(s.locate(Error::no_untagged_match(name)));
}

template <class V, class F>
struct OlderForm {
  using value_type = V;
  F form;
};
template <class V, class F>
constexpr OlderForm<V, F> older_form(F form) {
  return {form};
}

// The older form's content: the record under the single key "inner".
template <class T>
struct Inner {
  T inner;
};

// ---- senders --------------------------------------------------------------------------------

constexpr auto sms_form() {
  return record_form<db::ClipSmsSender>("ClipSmsSender", field("phone", &db::ClipSmsSender::phone));
}
constexpr auto email_form() {
  return record_form<db::ClipEmailSender>("ClipEmailSender",
                                          field("email", &db::ClipEmailSender::email));
}

constexpr auto sender_form() {
  return external_enum<db::ClipSender>(
      "ClipSender",
      struct_variant<db::ClipSmsSender>("Sms", "sms", field("phone", &db::ClipSmsSender::phone)),
      struct_variant<db::ClipEmailSender>("Email", "email",
                                          field("email", &db::ClipEmailSender::email)));
}

using OldSms = Inner<db::ClipSmsSender>;
using OldEmail = Inner<db::ClipEmailSender>;
using OldSender = std::variant<OldSms, OldEmail>;

constexpr auto old_sender_form() {
  return older_form<OldSender>(external_enum<OldSender>(
      "ClipSender", struct_variant<OldSms>("Sms", "sms", field("inner", &OldSms::inner).with(sms_form())),
      struct_variant<OldEmail>("Email", "email",
                               field("inner", &OldEmail::inner).with(email_form()))));
}

struct SenderCompat {
  Result<void> read(Source& s, db::ClipSender& out) const {
    return read_compat(s, out, "ClipSenderCompat", sender_form(), old_sender_form(),
                       [](OldSender old) {
                         return std::visit(
                             [](auto&& o) -> db::ClipSender { return std::move(o.inner); },
                             std::move(old));
                       });
  }
  WriteResult write(Writer& w, const db::ClipSender& v) const { return sender_form().write(w, v); }
};

// ---- paths ----------------------------------------------------------------------------------

struct OldUnix {
  std::string text;
};
struct OldWindows {
  std::string text;
};
using OldPath = std::variant<OldUnix, OldWindows>;

constexpr auto old_path_form() {
  return older_form<OldPath>(external_enum<OldPath>(
      "OsPath",
      struct_variant<OldUnix>("Unix", "unix", field("inner", &OldUnix::text)).reads("unix", "Unix"),
      struct_variant<OldWindows>("Windows", "windows", field("inner", &OldWindows::text))
          .reads("windows", "Windows")));
}

struct PathCurrent {
  Result<void> read(Source& s, clipboard::OsPath& out) const {
    return Codec<clipboard::OsPath>::read(s, out);
  }
};

// ---- the icon's storage ---------------------------------------------------------------------

constexpr auto storage_form() {
  return external_enum<clipboard::ClipDataStorage>(
      "ClipDataStorage",
      newtype_variant("InMemory", "in_memory", &clipboard::InMemory::bytes)
          .reads("in_memory", "InMemory"),
      newtype_variant("OnDisk", "on_disk", &clipboard::OnDisk::asset).reads("on_disk", "OnDisk"));
}

using OldInMemory = Inner<std::vector<std::uint8_t>>;
using OldOnDisk = Inner<clipboard::ClipFileAsset>;
using OldStorage = std::variant<OldInMemory, OldOnDisk>;

constexpr auto old_storage_form() {
  return older_form<OldStorage>(external_enum<OldStorage>(
      "ClipDataStorage",
      struct_variant<OldInMemory>("InMemory", "in_memory", field("inner", &OldInMemory::inner))
          .reads("in_memory", "InMemory"),
      struct_variant<OldOnDisk>("OnDisk", "on_disk", field("inner", &OldOnDisk::inner))
          .reads("on_disk", "OnDisk")));
}

struct StorageCompat {
  Result<void> read(Source& s, clipboard::ClipDataStorage& out) const {
    return read_compat(s, out, "ClipDataStorageCompat", storage_form(), old_storage_form(),
                       [](OldStorage old) -> clipboard::ClipDataStorage {
                         if (auto* m = std::get_if<OldInMemory>(&old)) {
                           return clipboard::InMemory{std::move(m->inner)};
                         }
                         return clipboard::OnDisk{std::move(std::get<OldOnDisk>(old).inner)};
                       });
  }
  WriteResult write(Writer& w, const clipboard::ClipDataStorage& v) const {
    return storage_form().write(w, v);
  }
};

// ---- applications ---------------------------------------------------------------------------

constexpr auto info_form(tag<db::ClipMacOSApp>) {
  return record_form<db::ClipMacOSApp>("ClipMacOSApp", field("name", &db::ClipMacOSApp::name),
                                       field("bundle_id", &db::ClipMacOSApp::bundle_id),
                                       field("identifier", &db::ClipMacOSApp::identifier));
}
constexpr auto info_form(tag<db::ClipWindowsApp>) {
  return record_form<db::ClipWindowsApp>(
      "ClipWindowsApp", field("product_name", &db::ClipWindowsApp::product_name),
      field("company_name", &db::ClipWindowsApp::company_name),
      field("file_description", &db::ClipWindowsApp::file_description),
      field("identifier", &db::ClipWindowsApp::identifier));
}
constexpr auto info_form(tag<db::ClipLinuxApp>) {
  return record_form<db::ClipLinuxApp>("ClipLinuxApp", field("name", &db::ClipLinuxApp::name),
                                       field("app_id", &db::ClipLinuxApp::app_id),
                                       field("identifier", &db::ClipLinuxApp::identifier));
}
constexpr auto info_form(tag<db::ClipAndroidApp>) {
  return record_form<db::ClipAndroidApp>(
      "ClipAndroidApp", field("name", &db::ClipAndroidApp::name),
      field("package_name", &db::ClipAndroidApp::package_name),
      field("identifier", &db::ClipAndroidApp::identifier));
}
constexpr auto info_form(tag<db::ClipIOSApp>) {
  return record_form<db::ClipIOSApp>("ClipIOSApp", field("name", &db::ClipIOSApp::name),
                                     field("bundle_id", &db::ClipIOSApp::bundle_id),
                                     field("identifier", &db::ClipIOSApp::identifier));
}

// The content under a platform's tag.
template <class Info>
struct AppBody {
  Info info;
  std::optional<clipboard::ClipDataStorage> icon;
};

template <class Info>
constexpr auto app_case(std::string_view ident, std::string_view name) {
  return struct_variant<AppBody<Info>>(
      ident, name, field("info", &AppBody<Info>::info).with(info_form(tag<Info>{})),
      field("icon", &AppBody<Info>::icon).with(Nullable{StorageCompat{}}));
}

using AppBodies = std::variant<AppBody<db::ClipMacOSApp>, AppBody<db::ClipWindowsApp>,
                               AppBody<db::ClipLinuxApp>, AppBody<db::ClipAndroidApp>,
                               AppBody<db::ClipIOSApp>>;

constexpr auto app_form() {
  return external_enum<AppBodies>(
      "ClipApp", app_case<db::ClipMacOSApp>("MacOS", "macos").reads("macos", "macOS", "MacOS"),
      app_case<db::ClipWindowsApp>("Windows", "windows").reads("windows", "Windows"),
      app_case<db::ClipLinuxApp>("Linux", "linux").reads("linux", "Linux"),
      app_case<db::ClipAndroidApp>("Android", "android").reads("android", "Android"),
      app_case<db::ClipIOSApp>("IOS", "ios").reads("ios", "iOS", "IOS"));
}

template <std::size_t I, class V>
using Alt = std::variant_alternative_t<I, V>;

template <std::size_t I = 0>
db::ClipApp app_from_bodies(AppBodies&& bodies) {
  if constexpr (I + 1 < std::variant_size_v<AppBodies>) {
    if (bodies.index() != I) return app_from_bodies<I + 1>(std::move(bodies));
  }
  return db::ClipApp(std::in_place_index<I>, std::move(std::get<I>(bodies).info));
}

template <std::size_t I = 0>
AppBodies bodies_from_app(const db::ClipApp& app) {
  if constexpr (I + 1 < std::variant_size_v<db::ClipApp>) {
    if (app.index() != I) return bodies_from_app<I + 1>(app);
  }
  return AppBodies(std::in_place_index<I>, Alt<I, AppBodies>{std::get<I>(app), std::nullopt});
}

// The icon is read and checked, but a source kept by the history store has no place for it.
struct AppCodec {
  Result<void> read(Source& s, db::ClipApp& out) const {
    AppBodies bodies;
    VELMARIN_TRY(app_form().read(s, bodies));
    out = app_from_bodies(std::move(bodies));
    return {};
  }
  WriteResult write(Writer& w, const db::ClipApp& app) const {
    return app_form().write(w, bodies_from_app(app));
  }
};

// ---- the source -----------------------------------------------------------------------------

constexpr auto site_form() {
  return record_form<db::ClipSite>("ClipSite", field("url", &db::ClipSite::url));
}

constexpr auto device_form() {
  return record_form<db::ClipDevice>(
      "ClipDevice", field("id", &db::ClipDevice::id), field("name", &db::ClipDevice::name),
      field("model", &db::ClipDevice::model), field("os", &db::ClipDevice::os),
      field("type", &db::ClipDevice::type), field("ips", &db::ClipDevice::ips));
}

constexpr auto source_form() {
  return record_form<db::ClipSource>(
      "ClipSource", field("app", &db::ClipSource::app).with(Nullable{AppCodec{}}),
      field("site", &db::ClipSource::site).with(Nullable{site_form()}),
      field("device", &db::ClipSource::device).with(Nullable{device_form()}),
      field("sender", &db::ClipSource::sender).with(Nullable{SenderCompat{}}));
}

template <class T, class Read>
Result<T> read_whole_text(std::string_view text, Read read) {
  TextSource s(text);
  T out{};
  if (auto r = read(s, out); !r) return std::unexpected(s.locate(std::move(r.error())));
  VELMARIN_TRY(s.finish());
  return out;
}

}  // namespace

record::Result<void> read_clip_source(record::Source& s, db::ClipSource& out) {
  return source_form().read(s, out);
}

record::Result<db::ClipSource> deserialize_clip_source(std::string_view text) {
  return read_whole_text<db::ClipSource>(
      text, [](Source& s, db::ClipSource& out) { return read_clip_source(s, out); });
}

record::WriteResult write_clip_source(record::Writer& w, const db::ClipSource& source) {
  return source_form().write(w, source);
}

record::Result<std::string> serialize_clip_source(const db::ClipSource& source) {
  std::string out;
  Writer w(out);
  VELMARIN_TRY(write_clip_source(w, source));
  return out;
}

record::Result<void> deserialize_optional_clip_sender(record::Source& s,
                                                      std::optional<db::ClipSender>& out) {
  return Nullable{SenderCompat{}}.read(s, out);
}

record::Result<void> read_os_path_compat(record::Source& s, clipboard::OsPath& out) {
  return read_compat(s, out, "OsPathCompat", PathCurrent{}, old_path_form(),
                     [](OldPath old) -> clipboard::OsPath {
                       if (auto* u = std::get_if<OldUnix>(&old)) {
                         return clipboard::UnixPath{std::move(u->text)};
                       }
                       return clipboard::WindowsPath{std::move(std::get<OldWindows>(old).text)};
                     });
}

record::Result<clipboard::OsPath> deserialize_os_path_compat(std::string_view text) {
  return read_whole_text<clipboard::OsPath>(text, read_os_path_compat);
}

record::Result<clipboard::ClipFileType> deserialize_file_type(std::string_view text) {
  return record::read_text<clipboard::ClipFileType>(text);
}

record::Result<clipboard::ClipFileType> deserialize_file_type_value(const record::Content& value) {
  return record::read_buffered<clipboard::ClipFileType>(value);
}

record::Result<void> read_data_storage_compat(record::Source& s,
                                              std::optional<clipboard::ClipDataStorage>& out) {
  return Nullable{StorageCompat{}}.read(s, out);
}

record::Result<std::optional<clipboard::ClipDataStorage>> deserialize_optional_data_storage(
    std::string_view text) {
  return read_whole_text<std::optional<clipboard::ClipDataStorage>>(text,
                                                                    read_data_storage_compat);
}

}  // namespace velmarin::kit::file::bundle::forms
