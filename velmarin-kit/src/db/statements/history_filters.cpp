#include "velmarin-kit/src/db/statements/history_filters.hpp"

#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace q = velmarin::sql;
namespace {

namespace hi = velmarin::kit::db::tables::history_index;
namespace wl = velmarin::kit::db::tables::temp_history_whitelist;

void add_eq(std::optional<q::Condition>& so_far, const q::Column& c,
            const std::optional<std::string>& v) {
  if (v) q::and_into(so_far, q::eq(c, q::text(*v)));
}

void add_in(std::optional<q::Condition>& so_far, const q::Column& c,
            const std::optional<std::vector<std::string>>& list) {
  if (list) q::and_into(so_far, q::in(c, *list, q::text));
}

}  // namespace

std::optional<q::Condition> pin_condition(PinFilter pin) {
  switch (pin) {
    case PinFilter::Pinned:
      return q::is_not_null(hi::pinned_at);
    case PinFilter::Unpinned:
      return q::is_null(hi::pinned_at);
    case PinFilter::Any:
      break;
  }
  return std::nullopt;
}

void add_filter_conditions(std::optional<q::Condition>& so_far, const HistoryRowFilter& f,
                           std::span<const FilterPart> parts) {
  for (FilterPart part : parts) {
    switch (part) {
      case FilterPart::Ids:
        add_in(so_far, hi::id, f.ids);
        break;
      case FilterPart::Types:
        add_in(so_far, hi::type, f.types);
        break;
      case FilterPart::PreviewTypes:
        add_in(so_far, hi::preview_type, f.preview_types);
        break;
      case FilterPart::Pin:
        if (auto c = pin_condition(f.pin)) q::and_into(so_far, *c);
        break;
      case FilterPart::Time:
        if (f.time_range) {
          q::and_into(so_far, q::ge(hi::updated_at, q::big_int(f.time_range->from)));
          q::and_into(so_far, q::lt(hi::updated_at, q::big_int(f.time_range->to)));
        }
        break;
      case FilterPart::Size:
        if (f.size_range) {
          q::and_into(so_far, q::ge(hi::byte_size, q::big_int(f.size_range->min)));
          q::and_into(so_far, q::lt(hi::byte_size, q::big_int(f.size_range->max)));
        }
        break;
      case FilterPart::SourceAppIdOnly:
        // Choosing items without a source application sets aside the id, here too.
        if (!f.without_source_app) add_eq(so_far, hi::source_app_id, f.source_app_id);
        break;
      case FilterPart::SourceAppIdOrNone:
        if (f.without_source_app) {
          q::and_into(so_far, q::is_null(hi::source_app_id));
        } else {
          add_eq(so_far, hi::source_app_id, f.source_app_id);
        }
        break;
      case FilterPart::Site:
        add_eq(so_far, hi::source_site_id, f.source_site_id);
        break;
      case FilterPart::Device:
        add_eq(so_far, hi::source_device_id, f.source_device_id);
        break;
      case FilterPart::Sender:
        add_eq(so_far, hi::source_sender_id, f.source_sender_id);
        break;
    }
  }
}

q::Source history_source(bool allow_list) {
  if (!allow_list) return q::Source(hi::table);
  return q::inner_join(hi::table, wl::table, q::eq(wl::id, hi::id));
}

q::Condition history_keyset_cursor(const TimeCursor& cursor, bool descending) {
  const q::Value t = q::big_int(cursor.updated_at);
  const q::Value id = q::text(cursor.id);
  if (descending) {
    return q::or_(q::lt(hi::updated_at, t), q::and_(q::eq(hi::updated_at, t), q::lt(hi::id, id)));
  }
  return q::or_(q::gt(hi::updated_at, t), q::and_(q::eq(hi::updated_at, t), q::gt(hi::id, id)));
}

q::Condition size_cursor_condition(const SizeCursor& cursor, SizeSort sort) {
  const q::Value size = q::big_int(cursor.byte_size);
  const q::Value id = q::text(cursor.id);
  if (sort == SizeSort::SizeDesc) {
    return q::or_(q::lt(hi::byte_size, size),
                  q::and_(q::eq(hi::byte_size, size), q::lt(hi::id, id)));
  }
  return q::or_(q::gt(hi::byte_size, size), q::and_(q::eq(hi::byte_size, size), q::gt(hi::id, id)));
}

}  // namespace velmarin::kit::db
