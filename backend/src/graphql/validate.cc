/*
 * Checks a parsed document against a schema, and turns a field's arguments into JSON. Validation
 * walks the fragment definitions and then the operations, reporting errors and noting the
 * variables and spreads each one uses directly. Later steps follow those notes to find cycles,
 * unused fragments and each operation's variable errors. A fragment body is checked once, against
 * its own type, and not again at each spread. Expansion runs last, and only if nothing has been
 * reported. Errors gather in one report, so a single run can return many; argument coercion stands
 * apart and stops at its first error.
 */
#include "graphql/validate.h"

#include <map>
#include <set>

#include "graphql/coerce.h"
#include "graphql/validate_values.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;
using detail::CheckLiteral;
using detail::LiteralText;
using detail::ValidationReport;
using detail::VariableUsage;

// Where a directive was written. CheckDirectives accepts just the field, spread and inline
// fragment places; the others exist so that a directive there is refused as misplaced instead of
// being ignored.
enum class DirectiveLocation {
  kQuery,
  kMutation,
  kSubscription,
  kField,
  kFragmentDefinition,
  kFragmentSpread,
  kInlineFragment,
  kVariableDefinition
};

DirectiveLocation OperationLocation(OperationKind kind) {
  switch (kind) {
    case OperationKind::kQuery:
      return DirectiveLocation::kQuery;
    case OperationKind::kMutation:
      return DirectiveLocation::kMutation;
    case OperationKind::kSubscription:
      return DirectiveLocation::kSubscription;
  }
  return DirectiveLocation::kQuery;
}

// What one definition (an operation or a fragment) uses directly.
struct DefinitionUses {
  // Filled through CheckLiteral from arguments and directive conditions. They are compared with
  // declared variables only later, because a fragment does not know which operations will spread
  // it.
  std::vector<VariableUsage> variables;
  // Names as written, with repeats and undefined ones kept; SpreadTargets drops the undefined
  // ones.
  std::vector<std::string> spreads;
};

// The meta fields are not looked up among a type's own fields, so their definitions are built
// here. Being static, they outlive the call, and CheckField can hold a pointer to them. The first
// flag of TypeRef is non_null.
const FieldDefinition& TypenameField() {
  static const FieldDefinition field{"__typename", TypeRef{"String", true, false, false}, {}, {}};
  return field;
}
const FieldDefinition& SchemaField() {
  static const FieldDefinition field{"__schema", TypeRef{"__Schema", true, false, false}, {}, {}};
  return field;
}
// The name argument is non-null and has no default, so a bare __type is reported as missing an
// argument. The field's own type is nullable, unlike that of __schema.
const FieldDefinition& TypeField() {
  static const FieldDefinition field{
      "__type",
      TypeRef{"__Type", false, false, false},
      {InputValueDefinition{"name", TypeRef{"String", true, false, false}, std::nullopt}},
      {}};
  return field;
}

// An empty path stands for the top of an operation or fragment, so there is no leading slash: an
// empty path and user give user, then user and name give user/name.
std::string JoinPath(const std::string& path, const std::string& name) {
  return path.empty() ? name : path + "/" + name;
}

// Holds the state of one validation. Run() is meant for a single call, as the fragment tables are
// filled and never cleared: a second call would report every fragment as a duplicate. Schema,
// document and options are held by reference and must outlive the object.
class Validator {
 public:
  Validator(const Schema& schema, const Document& document, const ValidationOptions& options)
      : schema_(schema),
        document_(document),
        options_(options),
        query_root_(schema.RootType(OperationKind::kQuery)) {}

  // The order matters. Fragments come first so that fragment_index_ is complete when operations
  // look up their spreads, and both kinds of definition must be walked before the graph and
  // variable checks, which read the recorded uses.
  std::vector<GraphQLError> Run() {
    CheckOperationNames();
    CheckFragmentDefinitions();
    // Sized up front, so entry i belongs to operation i and the reference given to CheckOperation
    // stays valid.
    operation_uses_.resize(document_.operations.size());
    for (std::size_t i = 0; i < document_.operations.size(); ++i) {
      CheckOperation(document_.operations[i], operation_uses_[i]);
    }
    CheckFragmentGraph();
    for (std::size_t i = 0; i < document_.operations.size(); ++i) {
      CheckVariableUses(document_.operations[i], operation_uses_[i]);
    }
    // Expanding fragments needs them all defined and free of cycles.
    if (report_.empty()) CheckExpandedOperations();
    return report_.Take();
  }

 private:
  void CheckOperationNames() {
    std::set<std::string> names;
    for (const auto& operation : document_.operations) {
      if (operation.name.empty()) {
        // A lone unnamed operation is fine; next to others, each unnamed one is reported.
        if (document_.operations.size() > 1) {
          report_.Add("LoneAnonymousOperationViolation",
                      "Operation without a name must be the only operation in the document",
                      operation.location, "");
        }
      } else if (!names.insert(operation.name).second) {
        report_.Add("DuplicateOperationName",
                    "There can be only one operation named '" + operation.name + "'",
                    operation.location, "");
      }
    }
  }

  void CheckFragmentDefinitions() {
    for (const auto& fragment : document_.fragments) {
      // The stored index is the place the fragment is about to take in fragments_. On a duplicate
      // name the first definition stays, and the later one is neither checked nor listed as
      // unused.
      if (!fragment_index_.try_emplace(fragment.name, fragments_.size()).second) {
        report_.Add("DuplicateFragmentName",
                    "There can be only one fragment named '" + fragment.name + "'",
                    fragment.location, fragment.name);
        continue;
      }
      fragments_.push_back(&fragment);
    }
    // The bodies need a second loop because a fragment may spread one defined further down: every
    // name has to be registered before the first body is checked.
    fragment_uses_.resize(fragments_.size());
    for (std::size_t i = 0; i < fragments_.size(); ++i) {
      const FragmentDefinition& fragment = *fragments_[i];
      DefinitionUses& uses = fragment_uses_[i];
      CheckDirectives(fragment.directives, DirectiveLocation::kFragmentDefinition, fragment.name,
                      uses);
      const TypeDefinition* type = schema_.FindType(fragment.type_condition);
      if (type == nullptr) {
        report_.Add("UnknownType", "Unknown type " + fragment.type_condition, fragment.location,
                    fragment.name);
      } else if (type->kind != TypeKind::kObject) {
        report_.Add("FragmentTypeConditionInvalid",
                    "Fragment type condition is invalid, must be on an object type",
                    fragment.location, fragment.name);
      } else {
        // The path starts empty again, so errors inside a fragment are located from the fragment
        // and not from the place that spreads it.
        CheckSelections(*type, fragment.selections, "", uses);
      }
    }
  }

  void CheckOperation(const Operation& operation, DefinitionUses& uses) {
    CheckDirectives(operation.directives, OperationLocation(operation.kind), "", uses);
    std::set<std::string> names;
    for (const auto& variable : operation.variables) {
      // A duplicate is reported and still goes through the checks below.
      if (!names.insert(variable.name).second) {
        report_.Add("DuplicateVariableName",
                    "There can be only one variable named '" + variable.name + "'",
                    variable.location, "");
      }
      CheckDirectives(variable.directives, DirectiveLocation::kVariableDefinition, "", uses);
      const auto* type = schema_.FindType(variable.type.name);
      if (type == nullptr) {
        report_.Add("UnknownType", "Unknown type " + variable.type.name, variable.location, "");
        continue;
      }
      // Scalars, enums and input objects can carry input; object types are for output only.
      if (type->kind == TypeKind::kObject) {
        report_.Add("NonInputTypeOnVariable",
                    "Input variable " + variable.name + " type " + variable.type.ToString() +
                        " is not an input type",
                    variable.location, "");
        continue;
      }
      if (variable.default_value) {
        std::vector<VariableUsage> none;  // defaults are constants
        auto reason = CheckLiteral(schema_, *variable.default_value, variable.type, false,
                                   variable.location, "", none);
        if (!reason.empty()) {
          report_.Add("BadValueForDefaultArg",
                      "Bad default value " + LiteralText(*variable.default_value) + " for type '" +
                          variable.type.ToString() + "' - " + reason,
                      variable.location, "");
        }
      }
    }
    const TypeDefinition* root = schema_.RootType(operation.kind);
    // Without a root type, or with one that has no fields, there is nothing to check the
    // selections against, so they are not walked.
    if (root == nullptr || root->fields.empty()) {
      report_.Add("UnknownOperation", "Schema is not configured for this operation",
                  operation.location, "");
      return;
    }
    CheckSelections(*root, operation.selections, "", uses);
  }

  // Recursive through CheckField and CheckInlineFragment. Named spreads are not followed, so the
  // recursion goes no deeper than the written nesting even when fragments form a cycle. Only
  // fields lengthen the path.
  void CheckSelections(const TypeDefinition& parent, const std::vector<Field>& selections,
                       const std::string& path, DefinitionUses& uses) {
    for (const auto& selection : selections) {
      switch (selection.kind) {
        case SelectionKind::kField:
          CheckField(parent, selection, JoinPath(path, selection.name), uses);
          break;
        case SelectionKind::kFragmentSpread:
          CheckFragmentSpread(parent, selection, path, uses);
          break;
        case SelectionKind::kInlineFragment:
          CheckInlineFragment(parent, selection, path, uses);
          break;
      }
    }
  }

  void CheckField(const TypeDefinition& parent, const Field& field, const std::string& path,
                  DefinitionUses& uses) {
    CheckDirectives(field.directives, DirectiveLocation::kField, path, uses);
    const FieldDefinition* definition = nullptr;
    if (field.name == "__typename") {
      definition = &TypenameField();
    } else if ((field.name == "__schema" || field.name == "__type") && &parent == query_root_) {
      // Reached only on the query root, which is recognised by address, so FindType and RootType
      // must hand out the same object for it. On other types these two names are looked up like
      // ordinary fields.
      if (!options_.introspection) {
        report_.Add("IntrospectionDisabled", "Introspection is not allowed for this caller",
                    field.location, path);
        return;
      }
      definition = field.name == "__schema" ? &SchemaField() : &TypeField();
    } else {
      definition = parent.FindField(field.name);
    }
    if (definition == nullptr) {
      report_.Add("FieldUndefined",
                  "Field '" + field.name + "' in type '" + parent.name + "' is undefined",
                  field.location, path);
      return;
    }
    CheckArguments(*definition, field, path, uses);
    const TypeDefinition* type = schema_.FindType(definition->type.name);
    // Only object types are composite; scalars, enums and names FindType does not know count as
    // leaves. For a String field called name, name { x } gives SubSelectionNotAllowed and the
    // inner selections are not walked.
    const bool composite = type != nullptr && type->kind == TypeKind::kObject;
    if (composite && field.selections.empty()) {
      report_.Add("SubSelectionRequired",
                  "Sub selection required for type " + definition->type.ToString() + " of field " +
                      field.name,
                  field.location, path);
    } else if (!composite && !field.selections.empty()) {
      report_.Add("SubSelectionNotAllowed",
                  "Sub selection not allowed on leaf type " + definition->type.ToString() +
                      " of field " + field.name,
                  field.location, path);
    } else if (composite) {
      CheckSelections(*type, field.selections, path, uses);
    }
  }

  void CheckArguments(const FieldDefinition& definition, const Field& field,
                      const std::string& path, DefinitionUses& uses) {
    std::set<std::string> given;
    for (const auto& argument : field.arguments) {
      // Only the first argument of a name has its value checked.
      if (!given.insert(argument.name).second) {
        report_.Add("DuplicateArgumentNames",
                    "There can be only one argument named '" + argument.name + "'",
                    argument.location, path);
        continue;
      }
      const InputValueDefinition* known = nullptr;
      for (const auto& a : definition.arguments) {
        if (a.name == argument.name) known = &a;
      }
      if (known == nullptr) {
        report_.Add("UnknownArgument", "Unknown field argument " + argument.name, argument.location,
                    path);
        continue;
      }
      // An empty reason means the value fits. Variables met inside the value are noted in
      // uses.variables; whether their declared types fit is decided in CheckVariableUses.
      auto reason =
          CheckLiteral(schema_, argument.value, known->type, known->default_value.has_value(),
                       argument.location, path, uses.variables);
      if (!reason.empty()) {
        report_.Add("WrongType",
                    "argument '" + argument.name + "' with value '" + LiteralText(argument.value) +
                        "' is not a valid '" + known->type.ToString() + "' - " + reason,
                    argument.location, path);
      }
    }
    for (const auto& a : definition.arguments) {
      // Required means non-null without a default. An argument given with a wrong value is in the
      // given set too, so it is not also reported as missing.
      if (a.type.non_null && !a.default_value && given.count(a.name) == 0) {
        report_.Add("MissingFieldArgument", "Missing field argument " + a.name, field.location,
                    path);
      }
    }
  }

  void CheckFragmentSpread(const TypeDefinition& parent, const Field& spread,
                           const std::string& path, DefinitionUses& uses) {
    CheckDirectives(spread.directives, DirectiveLocation::kFragmentSpread, path, uses);
    // Recorded even if the spread turns out to be in the wrong place, so the fragment still counts
    // as used and its variables are still checked.
    uses.spreads.push_back(spread.name);
    auto found = fragment_index_.find(spread.name);
    const FragmentDefinition* fragment =
        found == fragment_index_.end() ? nullptr : fragments_[found->second];
    if (fragment == nullptr) {
      report_.Add("UndefinedFragment", "Undefined fragment " + spread.name, spread.location, path);
      return;
    }
    const TypeDefinition* type = schema_.FindType(fragment->type_condition);
    // Conditions are limited to object types, and two of those overlap only if they are the same
    // type, so comparing addresses is enough. An unknown or non-object condition was already
    // reported at the definition and is passed over.
    if (type != nullptr && type->kind == TypeKind::kObject && type != &parent) {
      report_.Add("InvalidFragmentType",
                  "Fragment " + spread.name + " cannot be spread here as objects of type '" +
                      parent.name + "' can never be of type '" + type->name + "'",
                  spread.location, path);
    }
  }

  void CheckInlineFragment(const TypeDefinition& parent, const Field& fragment,
                           const std::string& path, DefinitionUses& uses) {
    CheckDirectives(fragment.directives, DirectiveLocation::kInlineFragment, path, uses);
    // Without a type condition the fragment keeps the parent type, as in ... @include(if: $full) {
    // name }.
    const TypeDefinition* type = &parent;
    if (!fragment.type_condition.empty()) {
      type = schema_.FindType(fragment.type_condition);
      if (type == nullptr) {
        report_.Add("UnknownType", "Unknown type " + fragment.type_condition, fragment.location,
                    path);
        return;
      }
      if (type->kind != TypeKind::kObject) {
        report_.Add("InlineFragmentTypeConditionInvalid",
                    "Inline fragment type condition is invalid, must be on an object type",
                    fragment.location, path);
        return;
      }
      // A mismatch does not end the check: the selections are still walked against the named type,
      // which finds errors inside and records the variables and spreads used there.
      if (type != &parent) {
        report_.Add("InvalidFragmentType",
                    "Inline fragment cannot be spread here as objects of type '" + parent.name +
                        "' can never be of type '" + type->name + "'",
                    fragment.location, path);
      }
    }
    CheckSelections(*type, fragment.selections, path, uses);
  }

  // Only @include and @skip exist in documents: on fields and fragments, once each.
  void CheckDirectives(const std::vector<Directive>& directives, DirectiveLocation location,
                       const std::string& path, DefinitionUses& uses) {
    std::set<std::string> seen;
    for (const auto& directive : directives) {
      if (directive.name != "include" && directive.name != "skip") {
        report_.Add("UnknownDirective", "Unknown directive " + directive.name, directive.location,
                    path);
        continue;
      }
      if (location != DirectiveLocation::kField && location != DirectiveLocation::kFragmentSpread &&
          location != DirectiveLocation::kInlineFragment) {
        report_.Add("MisplacedDirective", "Directive '" + directive.name + "' not allowed here",
                    directive.location, path);
        continue;
      }
      // There is no continue here, so the arguments of a repeated directive are still checked and
      // their variables recorded.
      if (!seen.insert(directive.name).second) {
        report_.Add("DuplicateDirectiveName",
                    "The directive '" + directive.name + "' can only be used once here",
                    directive.location, path);
      }
      bool has_if = false;
      for (const auto& argument : directive.arguments) {
        if (argument.name != "if") {
          report_.Add("UnknownDirective",
                      "Unknown directive argument " + argument.name + " of " + directive.name,
                      argument.location, path);
          continue;
        }
        if (has_if) {
          report_.Add("DuplicateArgumentNames", "There can be only one argument named 'if'",
                      argument.location, path);
          continue;
        }
        // Set before the value is checked, so a bad value gives WrongType alone and not a missing
        // argument as well.
        has_if = true;
        auto reason = CheckLiteral(schema_, argument.value, TypeRef{"Boolean", true, false, false},
                                   false, argument.location, path, uses.variables);
        if (!reason.empty()) {
          report_.Add("WrongType",
                      "argument 'if' with value '" + LiteralText(argument.value) +
                          "' is not a valid 'Boolean!' - " + reason,
                      argument.location, path);
        }
      }
      // Also reached when only unknown arguments were given: @skip(when: true) is reported twice,
      // once for when and once for the missing if.
      if (!has_if) {
        report_.Add("MissingDirectiveArgument", "Missing directive argument if", directive.location,
                    path);
      }
    }
  }

  // Turns spread names into indexes. Undefined names are left out, having been reported at the
  // spread; repeats stay in, and the graph walks cope with them through their marks.
  std::vector<std::size_t> SpreadTargets(const DefinitionUses& uses) const {
    std::vector<std::size_t> targets;
    for (const auto& name : uses.spreads) {
      auto it = fragment_index_.find(name);
      if (it != fragment_index_.end()) targets.push_back(it->second);
    }
    return targets;
  }

  // The fragments a definition spreads, directly or through other fragments.
  std::vector<std::size_t> Reachable(const DefinitionUses& uses) const {
    // The seen flags end the walk on cycles, which may still be present here, and list each
    // fragment once. If an operation spreads A, A spreads B and C, and B spreads C, the order is
    // A, C, B: C is pushed twice and skipped the second time.
    std::vector<bool> seen(fragment_uses_.size(), false);
    std::vector<std::size_t> order;
    std::vector<std::size_t> pending = SpreadTargets(uses);
    while (!pending.empty()) {
      const std::size_t next = pending.back();
      pending.pop_back();
      if (seen[next]) continue;
      seen[next] = true;
      order.push_back(next);
      for (auto target : SpreadTargets(fragment_uses_[next])) pending.push_back(target);
    }
    return order;
  }

  // Cycles (found by a depth-first walk kept on a stack of our own: a chain of thousands of
  // fragments must not exhaust the thread's stack) and fragments no operation reaches.
  void CheckFragmentGraph() {
    // kOpen marks the fragments on the current path, kDone those fully explored. Meeting an open
    // one closes a cycle; meeting a done one is merely a second route to it.
    enum class Mark { kNew, kOpen, kDone };
    std::vector<Mark> marks(fragment_uses_.size(), Mark::kNew);
    std::vector<bool> reported(fragment_uses_.size(), false);
    std::vector<std::vector<std::size_t>> edges;
    edges.reserve(fragment_uses_.size());
    for (const auto& uses : fragment_uses_) edges.push_back(SpreadTargets(uses));
    for (std::size_t start = 0; start < fragment_uses_.size(); ++start) {
      if (marks[start] != Mark::kNew) continue;
      std::vector<std::pair<std::size_t, std::size_t>> stack{{start, 0}};
      marks[start] = Mark::kOpen;
      while (!stack.empty()) {
        // Both names refer into the top entry of the stack, and pop_back or emplace_back makes
        // them invalid. So next_edge is advanced before a push, and neither name is used after the
        // stack has changed.
        auto& [node, next_edge] = stack.back();
        if (next_edge == edges[node].size()) {
          marks[node] = Mark::kDone;
          stack.pop_back();
          continue;
        }
        const std::size_t target = edges[node][next_edge++];
        if (marks[target] == Mark::kOpen) {
          // If A spreads B and B spreads A, the walk opens A, then B, whose edge back to A finds
          // it open: one error, on A. The flag keeps further edges into the same fragment from
          // repeating it.
          if (!reported[target]) {
            reported[target] = true;
            const auto& fragment = *FragmentAt(target);
            report_.Add("FragmentCycle",
                        "Fragment " + fragment.name +
                            " spreads itself (directly or through "
                            "other fragments)",
                        fragment.location, fragment.name);
          }
        } else if (marks[target] == Mark::kNew) {
          marks[target] = Mark::kOpen;
          stack.emplace_back(target, 0);
        }
      }
    }
    // Use is counted from the operations, not from other fragments: if only A spreads B and
    // nothing spreads A, both are reported as unused.
    std::vector<bool> used(fragment_uses_.size(), false);
    for (const auto& uses : operation_uses_) {
      for (auto index : Reachable(uses)) used[index] = true;
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
      if (!used[i]) {
        const auto& fragment = *FragmentAt(i);
        report_.Add("UnusedFragment", "Unused fragment " + fragment.name, fragment.location,
                    fragment.name);
      }
    }
  }

  const FragmentDefinition* FragmentAt(std::size_t index) const { return fragments_[index]; }

  // Runs for each operation separately, since a shared fragment may fit the variables of one
  // operation and use an undefined one under another.
  void CheckVariableUses(const Operation& operation, const DefinitionUses& uses) {
    std::set<std::string> used;
    std::set<std::string> undefined;
    auto check = [&](const VariableUsage& usage) {
      used.insert(usage.name);
      const VariableDefinition* definition = nullptr;
      for (const auto& v : operation.variables) {
        if (v.name == usage.name) definition = &v;
      }
      if (definition == nullptr) {
        // An undefined name is reported once per operation, at the first use met, while a type
        // mismatch below is reported at every use.
        if (undefined.insert(usage.name).second) {
          report_.Add("UndefinedVariable", "Undefined variable " + usage.name, usage.at,
                      usage.path);
        }
        return;
      }
      if (schema_.FindType(definition->type.name) == nullptr) return;  // reported already
      if (!detail::VariableUsageAllowed(definition->type, definition->default_value, usage)) {
        report_.Add("VariableTypeMismatch",
                    "Variable type '" + definition->type.ToString() +
                        "' doesn't match expected type '" + usage.type.ToString() + "'",
                    usage.at, usage.path);
      }
    };
    for (const auto& usage : uses.variables) check(usage);
    // Fragments this operation does not reach add nothing, so a variable used only in such a
    // fragment is reported as unused.
    for (auto index : Reachable(uses)) {
      for (const auto& usage : fragment_uses_[index].variables) check(usage);
    }
    for (const auto& variable : operation.variables) {
      if (used.count(variable.name) == 0) {
        report_.Add("UnusedVariable", "Unused variable " + variable.name, variable.location, "");
      }
    }
  }

  // Rules that look at each operation with its fragments read in: fields answering under one
  // key must answer alike, and a subscription selects one root field.
  void CheckExpandedOperations() {
    // Declared outside the loop, so the count passed to ExpandForValidation is not reset between
    // operations.
    std::size_t fields_read = 0;
    for (const auto& operation : document_.operations) {
      std::vector<FieldConflict> conflicts;
      auto expanded = ExpandForValidation(document_, operation.selections, conflicts, fields_read,
                                          options_.limits);
      // One failed expansion ends the whole step: later operations are not expanded, and their
      // conflicts are not looked for.
      if (!expanded) {
        report_.Add("QueryTooLarge", expanded.error().message, operation.location, "");
        return;
      }
      for (const auto& conflict : conflicts) {
        report_.Add("FieldsConflict", conflict.response_key + ": " + conflict.reason,
                    conflict.second, conflict.response_key);
      }
      if (operation.kind == OperationKind::kSubscription) {
        // Counted after expansion, so subscription { ...F } is refused when F selects two
        // different fields. Testing the size first also ensures that front() below has an element.
        if (expanded->size() != 1) {
          report_.Add("SubscriptionMultipleRootFields",
                      "Subscription operation must select exactly one top level field",
                      operation.location, "");
        } else if (expanded->front().name.starts_with("__")) {
          // This covers __typename too, which CheckField accepts on every type.
          report_.Add("SubscriptionIntrospectionRootField",
                      "Subscription operation may not select an introspection field at the top",
                      operation.location, "");
        }
      }
    }
  }

  const Schema& schema_;
  const Document& document_;
  const ValidationOptions& options_;
  // Null if the schema has no query root; no parent type then matches it in CheckField.
  const TypeDefinition* query_root_;
  ValidationReport report_;
  // Maps a fragment's name to its position in fragments_ and fragment_uses_.
  std::map<std::string, std::size_t, std::less<>> fragment_index_;
  std::vector<DefinitionUses> fragment_uses_;
  std::vector<const FragmentDefinition*> fragments_;  // by the same index as fragment_uses_
  std::vector<DefinitionUses> operation_uses_;
};

}  // namespace

std::vector<GraphQLError> ValidateDocument(const Schema& schema, const Document& document,
                                           const ValidationOptions& options) {
  return Validator(schema, document, options).Run();
}

// Goes through the definition's arguments, not the field's, so an argument the definition does not
// know is passed over here; reporting it is left to ValidateDocument.
Result<json> CoerceArguments(const Schema& schema, const FieldDefinition& definition,
                             const Field& field, const json& variables) {
  json out = json::object();
  for (const auto& a : definition.arguments) {
    const Argument* given = nullptr;
    for (const auto& argument : field.arguments) {
      if (argument.name == a.name) given = &argument;
    }
    // A variable with no entry in variables counts as an argument that was not written: for a
    // nullable name argument, name: $n without an n leaves out the name key. An entry holding null
    // is present and goes on to CoerceInput. Only a variable standing as the whole value is tested
    // here, not one inside a list or object.
    const bool absent = given == nullptr || (given->value.kind == Value::Kind::kVariable &&
                                             !variables.contains(given->value.text));
    if (absent) {
      if (a.type.non_null) {
        return Error::InvalidArgument("Missing field argument " + a.name);
      }
      continue;
    }
    // Variables are filled in first, so literals and variable values go through the same coercion
    // to the argument's type.
    auto coerced = CoerceInput(schema, LiteralToJson(given->value, variables), a.type);
    if (!coerced) {
      return Error::InvalidArgument(
          "Validation error of type WrongType: argument '" + a.name + "' with value '" +
          LiteralToJson(given->value, variables).dump() + "' is not a valid '" + a.type.ToString() +
          "' - " + coerced.error().message);
    }
    out[a.name] = std::move(coerced).value();
  }
  return out;
}

}  // namespace tavrimo::graphql
