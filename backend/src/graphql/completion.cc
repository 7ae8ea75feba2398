#include "graphql/completion.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "graphql/validate.h"

namespace tavrimo::graphql {

using json = nlohmann::json;

struct CompletionPlan::Shape {
  // One selected field of an object type.
  struct Step {
    const Field* field = nullptr;  // key, name, arguments, location
    bool is_typename = false;
    const FieldDefinition* definition = nullptr;  // nullptr: the type has no such field
    const ModelRelation* relation = nullptr;      // set for related lists
    bool take = false;                            // the record's value may be moved out
    bool move_entry = false;                      // the record's entry (key and value) moves as is
    std::unique_ptr<Shape> child;                 // how to shape the field's value
  };

  bool list = false;
  bool reads_relations = false;  // a related list is read here or below (the resolver is called)
  bool keys_sorted = false;      // steps are in response-key order, each key once
  bool reuses_record = false;    // every step keeps a record entry as is (or is __typename)
  const TypeDefinition* type = nullptr;  // the named type; nullptr: unknown, answers null
  bool is_object = false;
  bool is_awsjson = false;
  const ModelInfo* model = nullptr;
  std::vector<Step> steps;  // object types only; in selection order unless keys_sorted
};

namespace {

using Shape = CompletionPlan::Shape;

// Without related lists, shaping has no side effects and the order of the steps is free: in
// key order, each answer key is appended to the output object instead of searched for. A key
// selected twice answers with its last selection, as assigning it twice would.
void OrderByKey(Shape& shape) {
  std::vector<Shape::Step> ordered;
  ordered.reserve(shape.steps.size());
  std::unordered_set<std::string_view> keys;
  for (auto step = shape.steps.rbegin(); step != shape.steps.rend(); ++step) {
    if (keys.insert(step->field->ResponseKey()).second) ordered.push_back(std::move(*step));
  }
  std::sort(ordered.begin(), ordered.end(), [](const Shape::Step& a, const Shape::Step& b) {
    return a.field->ResponseKey() < b.field->ResponseKey();
  });
  shape.steps = std::move(ordered);
  shape.keys_sorted = true;
}

// Only for shapes without related lists (those need the whole parent record). A field selected
// twice (under two aliases) is read twice: only its last read may move the value out.
void MarkTakes(Shape& shape) {
  std::unordered_set<std::string_view> read_later;
  for (auto step = shape.steps.rbegin(); step != shape.steps.rend(); ++step) {
    if (step->is_typename || step->relation != nullptr || step->definition == nullptr) continue;
    step->take = read_later.insert(step->field->name).second;
    // A scalar answered under its own name is the record's entry unchanged.
    const Shape& leaf = *step->child;
    step->move_entry = step->take && step->field->alias.empty() && !leaf.list &&
                       leaf.type != nullptr && !leaf.is_object && !leaf.is_awsjson;
  }
}

std::unique_ptr<Shape> BuildShape(const Schema& schema, const TypeRef& type,
                                  const std::vector<Field>& selections) {
  auto shape = std::make_unique<Shape>();
  shape->list = type.list;
  shape->type = schema.FindType(type.name);
  if (shape->type == nullptr) return shape;
  shape->is_object = shape->type->kind == TypeKind::kObject;
  shape->is_awsjson = shape->type->name == "AWSJSON";
  if (!shape->is_object) return shape;
  shape->model = schema.FindModel(shape->type->name);
  bool reads_parent = false;
  shape->steps.reserve(selections.size());
  for (const auto& field : selections) {
    Shape::Step step;
    step.field = &field;
    step.is_typename = field.name == "__typename";
    if (!step.is_typename) {
      step.definition = shape->type->FindField(field.name);
      step.relation = shape->model ? shape->model->FindRelation(field.name) : nullptr;
      if (step.definition != nullptr)
        step.child = BuildShape(schema, step.definition->type, field.selections);
      reads_parent = reads_parent || step.relation != nullptr;
    }
    shape->steps.push_back(std::move(step));
  }
  shape->reads_relations = reads_parent;
  for (const auto& step : shape->steps) {
    shape->reads_relations = shape->reads_relations || (step.child && step.child->reads_relations);
  }
  if (!shape->reads_relations) OrderByKey(*shape);
  if (!reads_parent) MarkTakes(*shape);
  shape->reuses_record = shape->keys_sorted;
  for (const auto& step : shape->steps) {
    shape->reuses_record = shape->reuses_record && (step.is_typename || step.move_entry);
  }
  return shape;
}

// The response path below the plan's root, kept as a stack of borrowed keys and indexes and
// only turned into JSON when an error needs it.
class PathStack {
 public:
  explicit PathStack(const json& prefix) : prefix_(prefix) {}
  void Push(const std::string& key) { segments_.push_back({&key, 0}); }
  void Push(std::size_t index) { segments_.push_back({nullptr, index}); }
  void Pop() { segments_.pop_back(); }
  json ToJson() const {
    json out = prefix_.is_array() ? prefix_ : json::array();
    for (const auto& s : segments_) {
      if (s.key != nullptr) {
        out.push_back(*s.key);
      } else {
        out.push_back(s.index);
      }
    }
    return out;
  }

 private:
  struct Segment {
    const std::string* key;
    std::size_t index;
  };
  const json& prefix_;
  std::vector<Segment> segments_;
};

class Completer {
 public:
  Completer(const Schema& schema, CompletionContext& context, PathStack& path)
      : schema_(schema), context_(context), path_(path) {}

  // `take`: `value` belongs to us and may be moved from.
  json Value(const Shape& shape, json& value, bool take) {
    if (value.is_null()) return nullptr;
    if (!shape.list) return Named(shape, value, take);
    if (!value.is_array()) return nullptr;
    json out = json::array();
    auto& items = out.get_ref<json::array_t&>();
    items.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      path_.Push(i);
      items.push_back(Named(shape, value[i], take));
      path_.Pop();
    }
    return out;
  }

 private:
  json Named(const Shape& shape, json& value, bool take) {
    if (value.is_null() || shape.type == nullptr) return nullptr;
    if (!shape.is_object) {
      if (shape.is_awsjson && !value.is_string()) return value.dump();
      return take ? std::move(value) : value;
    }
    if (!value.is_object()) return nullptr;
    if (take && shape.reuses_record) return ReuseRecord(shape, value);
    json out = json::object();
    auto& fields = out.get_ref<json::object_t&>();
    auto& record = value.get_ref<json::object_t&>();
    for (const auto& step : shape.steps) {
      const std::string& key = step.field->ResponseKey();
      if (step.is_typename) {
        Put(shape, fields, key, shape.type->name);
        continue;
      }
      if (step.definition == nullptr) {
        Put(shape, fields, key, nullptr);
        continue;
      }
      if (take && step.move_entry) {
        auto it = record.find(step.field->name);
        if (it == record.end()) {
          Put(shape, fields, key, nullptr);
        } else {
          MoveEntry(shape, fields, record.extract(it));
        }
        continue;
      }
      path_.Push(key);
      if (step.relation != nullptr) {
        Put(shape, fields, key, Related(shape, step, value));
      } else {
        auto it = record.find(step.field->name);
        Put(shape, fields, key,
            it == record.end() ? json(nullptr) : Value(*step.child, it->second, take && step.take));
      }
      path_.Pop();
    }
    return out;
  }

  // The answer is the record itself less the fields not selected: both are in key order, so one
  // walk drops the extra entries and adds nulls for selected fields the record lacks.
  static json ReuseRecord(const Shape& shape, json& value) {
    auto& record = value.get_ref<json::object_t&>();
    auto entry = record.begin();
    for (const auto& step : shape.steps) {
      const std::string& key = step.field->ResponseKey();
      while (entry != record.end() && entry->first < key) entry = record.erase(entry);
      const bool present = entry != record.end() && entry->first == key;
      if (step.is_typename) {
        if (present) {
          entry->second = shape.type->name;
          ++entry;
        } else {
          record.emplace_hint(entry, key, shape.type->name);
        }
      } else if (present) {
        ++entry;
      } else {
        record.emplace_hint(entry, key, nullptr);
      }
    }
    record.erase(entry, record.end());
    return std::move(value);
  }

  static void Put(const Shape& shape, json::object_t& fields, const std::string& key, json value) {
    if (shape.keys_sorted) {
      fields.emplace_hint(fields.end(), key, std::move(value));
    } else {
      fields[key] = std::move(value);
    }
  }

  static void MoveEntry(const Shape& shape, json::object_t& fields,
                        json::object_t::node_type entry) {
    if (shape.keys_sorted) {
      fields.insert(fields.end(), std::move(entry));
      return;
    }
    auto inserted = fields.insert(std::move(entry));
    if (!inserted.inserted) inserted.position->second = std::move(inserted.node.mapped());
  }

  json Related(const Shape& shape, const Shape::Step& step, const json& parent) {
    Result<json> related = Error::Forbidden("Too many related lists in one request");
    if (++context_.relation_calls <= context_.max_relation_calls) {
      auto arguments = CoerceArguments(schema_, *step.definition, *step.field, context_.variables);
      related = arguments ? context_.resolver.ResolveRelation(*shape.model, *step.relation, parent,
                                                              *arguments)
                          : Result<json>(arguments.error());
    }
    if (!related) {
      GraphQLError error;
      error.message = related.error().message;
      error.error_type = ErrorTypeFor(related.error());
      error.path = path_.ToJson();
      error.locations.push_back(step.field->location);
      context_.errors.push_back(std::move(error));
      return nullptr;
    }
    return Value(*step.child, *related, true);
  }

  const Schema& schema_;
  CompletionContext& context_;
  PathStack& path_;
};

}  // namespace

CompletionPlan::CompletionPlan(const Schema& schema, const TypeRef& type,
                               const std::vector<Field>& selections)
    : schema_(&schema), root_(BuildShape(schema, type, selections)) {}
CompletionPlan::~CompletionPlan() = default;
CompletionPlan::CompletionPlan(CompletionPlan&&) noexcept = default;
CompletionPlan& CompletionPlan::operator=(CompletionPlan&&) noexcept = default;

json CompletionPlan::Apply(json&& value, const json& path, CompletionContext& context) const {
  PathStack stack(path);
  Completer completer(*schema_, context, stack);
  return completer.Value(*root_, value, true);
}

}  // namespace tavrimo::graphql
