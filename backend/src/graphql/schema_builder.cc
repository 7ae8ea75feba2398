// Expands the model annotations of the schema file into the full schema, the way a hosted
// GraphQL data service's model transformer would: per model a get/list query, create/update/
// delete mutations with their inputs, a filter input, a connection type, and a query per index.

#include <set>

#include "graphql/parser.h"
#include "graphql/schema.h"
#include "graphql/schema_introspection.h"

namespace tavrimo::graphql {
namespace {

TypeRef Named(std::string name, bool non_null = false) {
  return TypeRef{std::move(name), non_null, false, false};
}
// TypeRef is filled by position: name, non_null, list, item_non_null. ListOf("Request", false,
// true) is therefore `[Request]!`, a list that must be there but may hold nulls.
TypeRef ListOf(std::string name, bool item_non_null = false, bool non_null = false) {
  return TypeRef{std::move(name), non_null, true, item_non_null};
}
InputValueDefinition Input(std::string name, TypeRef type) {
  return InputValueDefinition{std::move(name), std::move(type), std::nullopt};
}
FieldDefinition FieldOf(std::string name, TypeRef type,
                        std::vector<InputValueDefinition> args = {}) {
  return FieldDefinition{std::move(name), std::move(type), std::move(args), {}};
}

std::string Capitalize(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Forms the name used in the `list...` query: Box gives Boxes, Category gives Categories, and Day
// gives Days because a vowel stands before the y. The suffix tests are case-sensitive, and
// irregular plurals are not known here.
std::string Pluralize(const std::string& name) {
  auto ends = [&](std::string_view suffix) { return name.ends_with(suffix); };
  if (ends("s") || ends("x") || ends("ch") || ends("sh")) return name + "es";
  if (name.size() > 1 && ends("y") &&
      std::string_view("aeiou").find(name[name.size() - 2]) == std::string_view::npos) {
    return name.substr(0, name.size() - 1) + "ies";
  }
  return name + "s";
}

const Argument* FindArgument(const Directive& directive, std::string_view name) {
  for (const auto& a : directive.arguments) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// Accepts a lone string as a list of one, so `references: "requestId"` and `references:
// ["requestId"]` read the same. Items that are not strings are dropped without an error; callers
// that need a certain number of names check the size of the result.
std::vector<std::string> StringList(const Value& value) {
  std::vector<std::string> out;
  if (value.kind == Value::Kind::kString) out.push_back(value.text);
  for (const auto& item : value.items) {
    if (item.kind == Value::Kind::kString) out.push_back(item.text);
  }
  return out;
}

/// The filter input type for a scalar field type.
std::string ScalarFilterInput(const std::string& scalar, bool subscription) {
  // The names returned must match the inputs that AddBuiltins creates, or CheckReferences fails
  // the build. AWSTimestamp is filtered as an Int; scalars without a case of their own, such as
  // AWSDateTime or AWSJSON, are filtered as strings.
  const std::string prefix = subscription ? "ModelSubscription" : "Model";
  if (scalar == "ID") return prefix + "IDInput";
  if (scalar == "Int" || scalar == "AWSTimestamp") return prefix + "IntInput";
  if (scalar == "Float") return prefix + "FloatInput";
  if (scalar == "Boolean") return prefix + "BooleanInput";
  return prefix + "StringInput";
}

}  // namespace

// Fills a Schema in place, as its friend, in one run of Build. When a step fails the Schema is
// left partly filled, so it must be thrown away, which Schema::Build does by returning only the
// error.
class SchemaBuilder {
 public:
  explicit SchemaBuilder(Schema& schema) : schema_(schema) {}

  // The order of steps matters. Every model is collected before one is expanded, because a
  // relation may name a model that comes later in the file. Root fields are indexed once models_
  // has stopped growing, since the index keeps pointers into it. References are checked last, when
  // the generated types exist too.
  Status Build(std::string_view sdl) {
    auto parsed = ParseTypeDefinitions(sdl);
    if (!parsed) return parsed.error();
    for (auto& type : *parsed) {
      // Checked by hand because emplace would silently keep the first of two types with the same
      // name.
      if (schema_.types_.count(type.name) != 0) {
        return Error::InvalidArgument("type " + type.name + " is defined twice");
      }
      schema_.declared_.push_back(type.name);
      schema_.types_.emplace(type.name, std::move(type));
    }
    AddBuiltins();
    if (auto s = AddIntrospectionTypes(); !s) return s;
    for (const auto& name : schema_.declared_) {
      if (schema_.types_.at(name).HasDirective("model")) {
        if (auto s = CollectModel(schema_.types_.at(name)); !s) return s;
      }
    }
    for (const auto& model : schema_.models_) {
      if (auto s = ExpandModel(model); !s) return s;
    }
    IndexRootFields();
    return CheckReferences();
  }

 private:
  // Overwrites a type of the same name. ExpandModel depends on this to put the expanded object
  // type in place of the declared one.
  void Add(TypeDefinition type) { schema_.types_.insert_or_assign(type.name, std::move(type)); }

  Status AddIntrospectionTypes() {
    auto parsed = ParseTypeDefinitions(IntrospectionTypesText());
    if (!parsed) return parsed.error();
    for (auto& type : *parsed) Add(std::move(type));
    return Status::Ok();
  }

  // Adds the types that do not depend on a model: scalars, the sort direction, and the operator
  // inputs that model filters and index queries refer to by name.
  void AddBuiltins() {
    for (std::string_view s :
         {"ID", "String", "Int", "Float", "Boolean", "AWSJSON", "AWSDate", "AWSTime", "AWSDateTime",
          "AWSTimestamp", "AWSEmail", "AWSURL", "AWSPhone", "AWSIPAddress"}) {
      Add(TypeDefinition{TypeKind::kScalar, std::string(s), {}, {}, {}});
    }
    Add(TypeDefinition{TypeKind::kEnum, "ModelSortDirection", {}, {"ASC", "DESC"}, {}});
    // The two families differ in their last operators. ModelStringInput ends with attributeExists,
    // while ModelSubscriptionStringInput has `in` and `notIn` instead. The text operators
    // contains, notContains and beginsWith go to String and ID alone.
    for (bool subscription : {false, true}) {
      const std::string prefix = subscription ? "ModelSubscription" : "Model";
      for (std::string scalar : {"String", "ID", "Int", "Float"}) {
        TypeDefinition input{TypeKind::kInputObject, prefix + scalar + "Input", {}, {}, {}};
        for (std::string op : {"ne", "eq", "le", "lt", "ge", "gt"}) {
          input.fields.push_back(FieldOf(op, Named(scalar)));
        }
        input.fields.push_back(FieldOf("between", ListOf(scalar)));
        if (scalar == "String" || scalar == "ID") {
          input.fields.push_back(FieldOf("contains", Named(scalar)));
          input.fields.push_back(FieldOf("notContains", Named(scalar)));
          input.fields.push_back(FieldOf("beginsWith", Named(scalar)));
        }
        if (subscription) {
          input.fields.push_back(FieldOf("in", ListOf(scalar)));
          input.fields.push_back(FieldOf("notIn", ListOf(scalar)));
        } else {
          input.fields.push_back(FieldOf("attributeExists", Named("Boolean")));
        }
        Add(std::move(input));
      }
      TypeDefinition boolean{TypeKind::kInputObject, prefix + "BooleanInput", {}, {}, {}};
      boolean.fields.push_back(FieldOf("ne", Named("Boolean")));
      boolean.fields.push_back(FieldOf("eq", Named("Boolean")));
      if (!subscription) boolean.fields.push_back(FieldOf("attributeExists", Named("Boolean")));
      Add(std::move(boolean));
    }
    // The condition on an index's sort key. It is the one key condition type there is and it takes
    // strings, which is why CollectModel refuses numeric and boolean sort keys. Unlike the filters
    // it has no `ne`.
    TypeDefinition key{TypeKind::kInputObject, "ModelStringKeyConditionInput", {}, {}, {}};
    for (std::string op : {"eq", "le", "lt", "ge", "gt", "beginsWith"}) {
      key.fields.push_back(FieldOf(op, Named("String")));
    }
    key.fields.push_back(FieldOf("between", ListOf("String")));
    Add(std::move(key));
  }

  // Turns an annotated type into a ModelInfo without changing the types map. Stored fields keep
  // their file order, with an added `id` in front and added timestamps at the end; ExpandModel
  // copies that order into the object type, filters and inputs.
  Status CollectModel(const TypeDefinition& type) {
    ModelInfo model;
    model.name = type.name;
    model.plural = Pluralize(type.name);
    // An added id is marked undeclared but not read-only. ExpandModel handles `id` by name before
    // it looks at either flag, so it still appears in the inputs.
    if (type.FindField("id") == nullptr)
      model.fields.push_back({"id", Named("ID", true), false, false});
    for (const auto& field : type.fields) {
      // Must come before the scalar check: a relation's type is another model, and `continue`
      // keeps it out of the stored fields. Whether the related model and the reference exist can
      // only be told once all models are collected, so ExpandModel checks that.
      if (const auto* has_many = field.FindDirective("hasMany")) {
        const auto* refs = FindArgument(*has_many, "references");
        auto references = refs ? StringList(refs->value) : std::vector<std::string>{};
        if (!field.type.list || references.size() != 1) {
          return Error::InvalidArgument(type.name + "." + field.name +
                                        ": @hasMany needs a list type and one reference");
        }
        model.relations.push_back({field.name, field.type.name, references[0]});
        continue;
      }
      if (!Schema::IsBuiltinScalar(field.type.name)) {
        return Error::InvalidArgument(type.name + "." + field.name +
                                      ": stored fields must be scalars");
      }
      // Decided by the name alone, so a timestamp declared in the schema file is read-only as
      // well.
      const bool server_set = field.name == "createdAt" || field.name == "updatedAt";
      model.fields.push_back({field.name, field.type, server_set, true});
      if (const auto* index = field.FindDirective("index")) {
        const auto* name = FindArgument(*index, "name");
        const auto* query = FindArgument(*index, "queryField");
        if (name == nullptr || query == nullptr) {
          return Error::InvalidArgument(type.name + "." + field.name +
                                        ": @index needs name and queryField");
        }
        // The field that carries @index is the partition key; the directive names only the sort
        // key.
        ModelIndex info{name->value.text, query->value.text, field.name, {}};
        if (const auto* sk = FindArgument(*index, "sortKeyFields"))
          info.sort_keys = StringList(sk->value);
        if (info.sort_keys.size() > 1) {
          return Error::InvalidArgument(info.query_field + ": one sort key at most");
        }
        model.indexes.push_back(std::move(info));
      }
    }
    // Runs after the declared fields so that a timestamp written in the schema file wins over the
    // added one. The final `false` marks the added ones as undeclared, which keeps them out of the
    // create and update inputs.
    for (std::string auto_field : {"createdAt", "updatedAt"}) {
      if (model.FindField(auto_field) == nullptr) {
        model.fields.push_back({auto_field, Named("AWSDateTime", true), true, false});
      }
    }
    // Waits until all fields are in, so a sort key may be declared below the indexed field or be
    // an added timestamp such as createdAt.
    for (const auto& index : model.indexes) {
      for (const auto& sk : index.sort_keys) {
        const auto* f = model.FindField(sk);
        if (f == nullptr || f->type.list || f->type.name == "Int" || f->type.name == "Float" ||
            f->type.name == "Boolean") {
          return Error::InvalidArgument(index.query_field + ": sort key " + sk +
                                        " must be a text field");
        }
      }
    }
    // Growing the vector can move the models already in it, so no pointer to a ModelInfo may be
    // kept before the last model is collected.
    schema_.models_.push_back(std::move(model));
    return Status::Ok();
  }

  // Adds everything a model implies: its expanded object type, connection, two filters, three
  // inputs, and the fields on Query and Mutation. Types are referred to by name and may not exist
  // yet at that moment; CheckReferences resolves them at the end.
  Status ExpandModel(const ModelInfo& model) {
    const std::string& m = model.name;
    // The object type: stored fields (with the added ones) and relation fields as connections.
    TypeDefinition object = schema_.types_.at(m);
    // The copy keeps the type's other properties, while the fields are built anew without the
    // arguments and directives they were declared with.
    object.fields.clear();
    for (const auto& f : model.fields) object.fields.push_back(FieldOf(f.name, f.type));
    for (const auto& r : model.relations) {
      // The reference must be a stored field of the related model; a relation field there does not
      // count.
      const ModelInfo* related = schema_.FindModel(r.related_model);
      if (related == nullptr || related->FindField(r.reference) == nullptr) {
        return Error::InvalidArgument(m + "." + r.field +
                                      ": related model or reference is unknown");
      }
      object.fields.push_back(FieldOf(r.field, Named("Model" + r.related_model + "Connection"),
                                      ListArguments(r.related_model, true)));
    }
    Add(std::move(object));

    TypeDefinition connection{TypeKind::kObject, "Model" + m + "Connection", {}, {}, {}};
    // Gives `[Request]!` for Request: the list is always present, but a single item may be null.
    connection.fields.push_back(FieldOf("items", ListOf(m, false, true)));
    connection.fields.push_back(FieldOf("nextToken", Named("String")));
    Add(std::move(connection));

    // For Request this makes ModelRequestFilterInput and ModelSubscriptionRequestFilterInput.
    // `and` and `or` name the filter's own type, so conditions can nest; `not` exists only in the
    // first.
    for (bool subscription : {false, true}) {
      const std::string name = (subscription ? "ModelSubscription" : "Model") + m + "FilterInput";
      TypeDefinition filter{TypeKind::kInputObject, name, {}, {}, {}};
      for (const auto& f : model.fields) {
        // A list field is filtered by its item type: `[String]` gets the same input as `String`.
        filter.fields.push_back(
            FieldOf(f.name, Named(ScalarFilterInput(f.type.name, subscription))));
      }
      filter.fields.push_back(FieldOf("and", ListOf(name)));
      filter.fields.push_back(FieldOf("or", ListOf(name)));
      if (!subscription) filter.fields.push_back(FieldOf("not", Named(name)));
      Add(std::move(filter));
    }

    TypeDefinition create{TypeKind::kInputObject, "Create" + m + "Input", {}, {}, {}};
    TypeDefinition update{TypeKind::kInputObject, "Update" + m + "Input", {}, {}, {}};
    TypeDefinition remove{TypeKind::kInputObject, "Delete" + m + "Input", {}, {}, {}};
    for (const auto& f : model.fields) {
      // The declared type of `id` is not used here: it is optional on create and required on
      // update and delete. Nothing else is put into the delete input.
      if (f.name == "id") {
        create.fields.push_back(FieldOf("id", Named("ID")));
        update.fields.push_back(FieldOf("id", Named("ID", true)));
        remove.fields.push_back(FieldOf("id", Named("ID", true)));
        continue;
      }
      if (!f.declared) continue;
      // Only the outer mark is cleared, so `[String!]!` becomes `[String!]`. An update may then
      // leave out any field but id, and a create may leave out a declared timestamp.
      TypeRef optional = f.type;
      optional.non_null = false;
      create.fields.push_back(FieldOf(f.name, f.read_only ? optional : f.type));
      update.fields.push_back(FieldOf(f.name, optional));
    }
    Add(std::move(create));
    Add(std::move(update));
    Add(std::move(remove));

    // A reference into a std::map stays valid when other types are inserted, so it can be held
    // while Root adds Mutation.
    auto& query = Root("Query");
    query.fields.push_back(FieldOf("get" + m, Named(m), {Input("id", Named("ID", true))}));
    query.fields.push_back(
        FieldOf("list" + model.plural, Named("Model" + m + "Connection"), ListArguments(m, false)));
    // The partition key comes first and is required even when the field itself may be null. An
    // index `byStatus` on `status: String` with sort key createdAt gives byStatus(status: String!,
    // createdAt: ModelStringKeyConditionInput, filter, sortDirection, limit, nextToken).
    for (const auto& index : model.indexes) {
      std::vector<InputValueDefinition> args;
      TypeRef key_type = model.FindField(index.partition_key)->type;
      key_type.non_null = true;
      args.push_back(Input(index.partition_key, key_type));
      for (const auto& sk : index.sort_keys)
        args.push_back(Input(sk, Named("ModelStringKeyConditionInput")));
      for (auto& a : ListArguments(m, true)) args.push_back(std::move(a));
      query.fields.push_back(
          FieldOf(index.query_field, Named("Model" + m + "Connection"), std::move(args)));
    }
    auto& mutation = Root("Mutation");
    for (std::string op : {"create", "update", "delete"}) {
      // A custom mutation of the same name (createFileNode) replaces the generated one.
      if (mutation.FindField(op + m) != nullptr) {
        // Remembered so that IndexRootFields leaves the field as custom. Queries have no such
        // replacement: a declared field named like a generated get, list or index query is
        // reported as a duplicate by CheckReferences.
        replaced_.insert(op + m);
        continue;
      }
      mutation.fields.push_back(
          FieldOf(op + m, Named(m), {Input("input", Named(Capitalize(op) + m + "Input", true))}));
    }
    return Status::Ok();
  }

  // The arguments shared by everything that answers a connection. Index queries and relations are
  // sortable; the plain list query is not. The `limit` here is also what marks a field as a page
  // for the cost estimate.
  std::vector<InputValueDefinition> ListArguments(const std::string& model, bool sortable) {
    std::vector<InputValueDefinition> args;
    args.push_back(Input("filter", Named("Model" + model + "FilterInput")));
    if (sortable) args.push_back(Input("sortDirection", Named("ModelSortDirection")));
    args.push_back(Input("limit", Named("Int")));
    args.push_back(Input("nextToken", Named("String")));
    return args;
  }

  // Creates the root type when the schema file has none. It may stay without fields, in which case
  // introspection hides it.
  TypeDefinition& Root(const std::string& name) {
    auto it = schema_.types_.find(name);
    if (it == schema_.types_.end()) {
      it = schema_.types_.emplace(name, TypeDefinition{TypeKind::kObject, name, {}, {}, {}}).first;
    }
    return it->second;
  }

  // Works in two passes: every root field is first entered as custom (or subscribe), then the
  // generated ones are overwritten with their model and operation. Whatever is still custom
  // afterwards was written in the schema file.
  void IndexRootFields() {
    auto& queries = schema_.root_fields_[static_cast<int>(OperationKind::kQuery)];
    auto& mutations = schema_.root_fields_[static_cast<int>(OperationKind::kMutation)];
    auto& subscriptions = schema_.root_fields_[static_cast<int>(OperationKind::kSubscription)];
    for (const auto& f : Root("Query").fields) queries[f.name] = {};
    for (const auto& f : Root("Mutation").fields) mutations[f.name] = {};
    for (const auto& f : Root("Subscription").fields)
      subscriptions[f.name] = {RootFieldKind::kSubscribe};
    for (const auto& model : schema_.models_) {
      // These are pointers into models_ and its index vectors. Neither may change after this
      // point, and a copied Schema would still point into the original.
      queries["get" + model.name] = {RootFieldKind::kGet, &model, nullptr};
      queries["list" + model.plural] = {RootFieldKind::kList, &model, nullptr};
      for (const auto& index : model.indexes) {
        queries[index.query_field] = {RootFieldKind::kIndexList, &model, &index};
      }
      const std::pair<std::string, RootFieldKind> writes[] = {{"create", RootFieldKind::kCreate},
                                                              {"update", RootFieldKind::kUpdate},
                                                              {"delete", RootFieldKind::kDelete}};
      for (const auto& [op, kind] : writes) {
        if (replaced_.count(op + model.name) == 0)
          mutations[op + model.name] = {kind, &model, nullptr};
      }
    }
  }

  // Covers declared and generated types alike, so a wrong name built by ExpandModel fails the
  // build rather than a later request. Arguments must also not be object types, since those exist
  // for output only.
  Status CheckReferences() const {
    std::set<std::string> seen;
    for (const auto& [name, type] : schema_.types_) {
      for (const auto& field : type.fields) {
        if (schema_.FindType(field.type.name) == nullptr) {
          return Error::InvalidArgument(name + "." + field.name + ": unknown type " +
                                        field.type.name);
        }
        for (const auto& arg : field.arguments) {
          const auto* t = schema_.FindType(arg.type.name);
          if (t == nullptr || t->kind == TypeKind::kObject) {
            return Error::InvalidArgument(name + "." + field.name + "(" + arg.name +
                                          "): not an input type " + arg.type.name);
          }
        }
        // Catches clashes between generated fields, for example two indexes with the same
        // queryField, which would both land in Query.
        if (!seen.insert(name + "." + field.name).second) {
          return Error::InvalidArgument(name + "." + field.name + " is defined twice");
        }
      }
    }
    return Status::Ok();
  }

  Schema& schema_;
  // Names of generated mutations, such as createFileNode, that give way to a declared one.
  // ExpandModel fills it and IndexRootFields reads it.
  std::set<std::string> replaced_;
};

// The schema can be changed only while the builder works on it; callers receive it as const, which
// is what allows sharing between threads.
Result<std::shared_ptr<const Schema>> Schema::Build(std::string_view sdl) {
  auto schema = std::make_shared<Schema>();
  SchemaBuilder builder(*schema);
  if (auto s = builder.Build(sdl); !s) return s.error();
  return std::shared_ptr<const Schema>(std::move(schema));
}

}  // namespace tavrimo::graphql
