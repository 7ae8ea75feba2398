/*
 * Flattens nested selections into plain merged fields by two methods that work in turn. Collect
 * reads one selection set, following fragments, and groups its fields by response key; Expand
 * makes one field of each group and calls itself on the selection sets of the group's members
 * together. The same walk serves validation, which records conflicts and ignores directives, and
 * execution, which applies directives and records nothing. A running count of fields read and a
 * depth passed down the recursion stop both.
 */
#include "graphql/fragments.h"

#include <set>
#include <string_view>
#include <unordered_map>

#include "graphql/coerce.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

// Enough to show what is wrong; a document repeating one conflict a thousand times gets no
// thousand errors.
constexpr std::size_t kMaxConflictsReported = 20;

// Sizes are compared first, so the loops can index `b` by positions of `a`. Object fields are
// matched by position, unlike the arguments in SameArguments, which are matched by name.
bool SameLiteral(const Value& a, const Value& b) {
  if (a.kind != b.kind || a.text != b.text || a.boolean != b.boolean ||
      a.items.size() != b.items.size() || a.fields.size() != b.fields.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    if (!SameLiteral(a.items[i], b.items[i])) return false;
  }
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    if (a.fields[i].name != b.fields[i].name || !SameLiteral(a.fields[i].value, b.fields[i].value))
      return false;
  }
  return true;
}

// Keeps pointers into the document and to the variables, so both must outlive it. The count of
// fields read builds up over the object's life.
class Expander {
 public:
  // `variables` null: every directive is passed over (validation). `conflicts` null: none are
  // looked for (execution, after validation found none).
  Expander(const Document& document, const json* variables, const ExpansionLimits& limits,
           std::vector<FieldConflict>* conflicts)
      : variables_(variables), limits_(limits), conflicts_(conflicts) {
    // try_emplace keeps the first fragment of a name, so a later duplicate is ignored.
    for (const auto& fragment : document.fragments)
      fragments_.try_emplace(fragment.name, &fragment);
  }

  // Treats `sets` as one selection set. For `{ a { x } a { y } }` the two `a` fields form one
  // group, and the call below gets both inner sets and returns `x` and `y` under a single `a`. A
  // fragment that reaches itself through a nested field, as in `F { a { ...F } }`, ends at the
  // depth limit.
  Result<std::vector<Field>> Expand(const std::vector<const std::vector<Field>*>& sets, int depth) {
    if (depth > limits_.max_depth) return TooDeep();
    Collected collected;
    for (const auto* set : sets) {
      if (auto s = Collect(*set, collected, depth); !s) return s.error();
    }
    std::vector<Field> out;
    out.reserve(collected.groups.size());
    for (const auto& group : collected.groups) {
      // The first member supplies alias, name, arguments and location; the others add only their
      // selections. In validation this holds even after a conflict was recorded, so the levels
      // below are still searched.
      const Field& first = *group.front();
      Field field;
      field.alias = first.alias;
      field.name = first.name;
      field.arguments = first.arguments;
      field.location = first.location;
      std::vector<const std::vector<Field>*> below;
      for (const Field* member : group) {
        // Leaf fields add no set, so a group made only of leaves causes no further recursion and
        // uses no extra level of depth.
        if (!member->selections.empty()) below.push_back(&member->selections);
      }
      if (!below.empty()) {
        auto children = Expand(below, depth + 1);
        if (!children) return children.error();
        field.selections = std::move(children).value();
      }
      out.push_back(std::move(field));
    }
    return out;
  }

  std::size_t fields_read() const { return fields_read_; }
  // Lets a fresh Expander continue the count of an earlier operation.
  void set_fields_read(std::size_t n) { fields_read_ = n; }

 private:
  // The fields of one selection set by response key, in the order the keys first appear.
  struct Collected {
    // by_key holds positions in this vector, not pointers, because growing it may move the groups.
    std::vector<std::vector<const Field*>> groups;
    std::unordered_map<std::string_view, std::size_t> by_key;
    // Belongs to one selection set: the same fragment is read again in a nested set, which starts
    // with an empty Collected.
    std::set<std::string_view> spread;  // fragments already read into this selection set
  };

  // Each fragment entered adds a level here, but the fields found do not inherit it. In a set at
  // depth 2, three fragments nested in each other reach depth 5, while the children of a field
  // inside them are expanded at depth 3.
  Status Collect(const std::vector<Field>& selections, Collected& collected, int depth) {
    if (depth > limits_.max_depth) return TooDeep();
    for (const auto& selection : selections) {
      // Has to come before the spread is recorded: in `...F @skip(if: true) ...F` the first must
      // not mark F as read, or the second would be dropped. Fields left out here do not count
      // towards the limit either.
      if (!Included(selection.directives)) continue;
      switch (selection.kind) {
        case SelectionKind::kField: {
          // Counts each field as it is read, before grouping, so repeats under one key use up the
          // limit too. With a limit of 20000, the 20001st field fails.
          if (++fields_read_ > limits_.max_fields) return TooLarge();
          // groups.size() is the position a new group will take, so it has to be read before the
          // push_back below.
          auto [at, fresh] =
              collected.by_key.try_emplace(selection.ResponseKey(), collected.groups.size());
          if (fresh) {
            collected.groups.push_back({&selection});
          } else {
            auto& group = collected.groups[at->second];
            Compare(*group.front(), selection);
            group.push_back(&selection);
          }
          break;
        }
        case SelectionKind::kFragmentSpread: {
          // Reading a fragment twice into one selection set adds nothing the first read did not.
          if (!collected.spread.insert(selection.name).second) break;
          auto fragment = fragments_.find(selection.name);
          if (fragment == fragments_.end()) break;
          if (auto s = Collect(fragment->second->selections, collected, depth + 1); !s) return s;
          break;
        }
        case SelectionKind::kInlineFragment:
          if (auto s = Collect(selection.selections, collected, depth + 1); !s) return s;
          break;
      }
    }
    return Status::Ok();
  }

  // Each directive must let the selection through. `@skip(if: true)` and `@include(if: false)`
  // both make `condition == skip` and drop it. A missing or non-boolean `if` counts as false,
  // which keeps a skipped selection and drops an included one.
  bool Included(const std::vector<Directive>& directives) const {
    if (variables_ == nullptr) return true;
    for (const auto& directive : directives) {
      const bool skip = directive.name == "skip";
      if (!skip && directive.name != "include") continue;
      bool condition = false;
      for (const auto& argument : directive.arguments) {
        if (argument.name != "if") continue;
        const json value = LiteralToJson(argument.value, *variables_);
        condition = value.is_boolean() && value.get<bool>();
      }
      if (condition == skip) return false;
    }
    return true;
  }

  // Recording a conflict does not stop the expansion. Arguments are compared only when the names
  // agree, so a pair yields at most one reason.
  void Compare(const Field& first, const Field& other) {
    if (conflicts_ == nullptr || conflicts_->size() >= kMaxConflictsReported) return;
    std::string reason;
    if (first.name != other.name) {
      reason = "'" + first.name + "' and '" + other.name + "' are different fields";
    } else if (!SameArguments(first.arguments, other.arguments)) {
      reason = "they have differing arguments";
    } else {
      return;
    }
    conflicts_->push_back({first.ResponseKey(), reason, first.location, other.location});
  }

  Error TooLarge() const {
    return Error::InvalidArgument("the document selects more than " +
                                  std::to_string(limits_.max_fields) +
                                  " fields once its fragments are expanded");
  }
  Error TooDeep() const {
    return Error::InvalidArgument("the document is nested more than " +
                                  std::to_string(limits_.max_depth) +
                                  " levels deep once its fragments are expanded");
  }

  std::unordered_map<std::string_view, const FragmentDefinition*> fragments_;
  const json* variables_;
  ExpansionLimits limits_;
  std::vector<FieldConflict>* conflicts_;
  std::size_t fields_read_ = 0;
};

}  // namespace

// Equal sizes plus a match for each argument of `a` amount to equality only if names are unique
// within a list. `(x: 1, y: 2)` equals `(y: 2, x: 1)`.
bool SameArguments(const std::vector<Argument>& a, const std::vector<Argument>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& argument : a) {
    bool matched = false;
    for (const auto& other : b) {
      if (other.name == argument.name) {
        matched = SameLiteral(argument.value, other.value);
        break;
      }
    }
    if (!matched) return false;
  }
  return true;
}

Result<std::vector<Field>> ExpandForExecution(const Document& document,
                                              const std::vector<Field>& selections,
                                              const json& variables,
                                              const ExpansionLimits& limits) {
  // Starts its own count at zero, so what validation read is not charged again. The root selection
  // set is depth 1.
  return Expander(document, &variables, limits, nullptr).Expand({&selections}, 1);
}

Result<std::vector<Field>> ExpandForValidation(const Document& document,
                                               const std::vector<Field>& selections,
                                               std::vector<FieldConflict>& conflicts,
                                               std::size_t& fields_read,
                                               const ExpansionLimits& limits) {
  Expander expander(document, nullptr, limits, &conflicts);
  expander.set_fields_read(fields_read);
  auto expanded = expander.Expand({&selections}, 1);
  // Written back on failure too. With a limit of 20000, a first operation that read 15000 fields
  // leaves 5000 for the next, and once the limit is passed the next operation fails at its first
  // field.
  fields_read = expander.fields_read();
  return expanded;
}

}  // namespace tavrimo::graphql
