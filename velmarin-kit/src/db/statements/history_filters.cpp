#include "velmarin-kit/src/db/statements/history_filters.hpp"

#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace q = velmarin::sql;
namespace {

namespace hi = velmarin::kit::db::tables::history_index;
namespace wl = velmarin::kit::db::tables::temp_history_whitelist;

// "(+`history_index`.`type` IN (?))": the unary plus keeps the comparison and its result
// (the column's collation holds; the bound values already have the column's type) but takes
// the column's index out of SQLite's choice.
q::Condition without_index(const q::Condition& c) {
  q::Fragment f = c.fragment();
  if (f.sql.starts_with("(`")) f.sql.insert(1, "+");
  return q::Condition(std::move(f));
}

class Conditions {
 public:
  Conditions(std::optional<q::Condition>& so_far, FilterColumns columns)
      : so_far_(so_far), columns_(columns) {}

  void add(const q::Condition& c) {
    q::and_into(so_far_, columns_ == FilterColumns::IdListOnly ? without_index(c) : c);
  }
  void add_eq(const q::Column& c, const std::optional<std::string>& v) {
    if (v) add(q::eq(c, q::text(*v)));
  }
  void add_in(const q::Column& c, const std::optional<std::vector<std::string>>& list) {
    if (list) add(q::in(c, *list, q::text));
  }

 private:
  std::optional<q::Condition>& so_far_;
  FilterColumns columns_;
};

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
                           std::span<const FilterPart> parts, FilterColumns columns) {
  Conditions out(so_far, columns);
  for (FilterPart part : parts) {
    switch (part) {
      case FilterPart::Ids:
        out.add_in(hi::id, f.ids);
        break;
      case FilterPart::Types:
        out.add_in(hi::type, f.types);
        break;
      case FilterPart::PreviewTypes:
        out.add_in(hi::preview_type, f.preview_types);
        break;
      case FilterPart::Pin:
        if (auto c = pin_condition(f.pin)) out.add(*c);
        break;
      case FilterPart::Time:
        if (f.time_range) {
          out.add(q::ge(hi::updated_at, q::big_int(f.time_range->from)));
          out.add(q::lt(hi::updated_at, q::big_int(f.time_range->to)));
        }
        break;
      case FilterPart::Size:
        if (f.size_range) {
          out.add(q::ge(hi::byte_size, q::big_int(f.size_range->min)));
          out.add(q::lt(hi::byte_size, q::big_int(f.size_range->max)));
        }
        break;
      case FilterPart::SourceAppIdOnly:
        // Choosing items without a source application sets aside the id, here too.
        if (!f.without_source_app) out.add_eq(hi::source_app_id, f.source_app_id);
        break;
      case FilterPart::SourceAppIdOrNone:
        if (f.without_source_app) {
          out.add(q::is_null(hi::source_app_id));
        } else {
          out.add_eq(hi::source_app_id, f.source_app_id);
        }
        break;
      case FilterPart::Site:
        out.add_eq(hi::source_site_id, f.source_site_id);
        break;
      case FilterPart::Device:
        out.add_eq(hi::source_device_id, f.source_device_id);
        break;
      case FilterPart::Sender:
        out.add_eq(hi::source_sender_id, f.source_sender_id);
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

q::Condition size_cursor_bound(const SizeCursor& cursor, SizeSort sort) {
  const q::Value size = q::big_int(cursor.byte_size);
  return sort == SizeSort::SizeDesc ? q::le(hi::byte_size, size) : q::ge(hi::byte_size, size);
}

}  // namespace velmarin::kit::db
