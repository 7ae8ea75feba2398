/*
 * Turns one decoded request body into an answer envelope. Execute first has Prepare parse,
 * validate, pick the operation, coerce the variables, expand the selections and price the result;
 * a failure in any of these answers null data before a root field is resolved. It then walks the
 * expanded root fields in order, and a field that fails becomes null under its key with an error
 * carrying its path, while the others still run. One error list and one count of relation calls
 * serve the whole request. Complete offers the final shaping step on its own.
 */
#include "graphql/executor.h"

#include "graphql/coerce.h"
#include "graphql/completion.h"
#include "graphql/fragments.h"
#include "graphql/schema_introspection.h"
#include "graphql/validate.h"

namespace tavrimo::graphql {
namespace {

using json = nlohmann::json;

// Leaves `path` null, which suits errors about the request as a whole; a caller reporting on one
// field sets the path afterwards.
GraphQLError RequestError(std::string message, std::string type, std::vector<Location> at = {}) {
  GraphQLError error;
  error.message = std::move(message);
  error.error_type = std::move(type);
  error.locations = std::move(at);
  return error;
}

// Passing nullptr as `data` gives a JSON null, the answer when nothing was run, as opposed to an
// object whose single fields may be null.
json Envelope(json data, const std::vector<GraphQLError>& errors) {
  json out = json::object();
  out["data"] = std::move(data);
  if (!errors.empty()) {
    json list = json::array();
    for (const auto& e : errors) list.push_back(e.ToJson());
    out["errors"] = std::move(list);
  }
  return out;
}

}  // namespace

// `data` and `errorInfo` are written as null for every error. An empty error_type also becomes
// null, while an error without locations keeps an empty array.
json GraphQLError::ToJson() const {
  json out = json::object();
  out["path"] = path;
  out["data"] = nullptr;
  out["errorType"] = error_type.empty() ? json(nullptr) : json(error_type);
  out["errorInfo"] = nullptr;
  json at = json::array();
  // Each inner pair starts with a string, so nlohmann::json builds an object from the braces, not
  // an array of arrays.
  for (const auto& l : locations)
    at.push_back({{"line", l.line}, {"column", l.column}, {"sourceName", nullptr}});
  out["locations"] = std::move(at);
  out["message"] = message;
  return out;
}

std::string ErrorTypeFor(const Error& error) {
  switch (error.code) {
    case ErrorCode::kNotFound:
      return "NotFound";
    case ErrorCode::kInvalidArgument:
      return "BadRequest";
    case ErrorCode::kUnauthorized:
    case ErrorCode::kForbidden:
      return "Unauthorized";
    case ErrorCode::kConflict:
      return "ConflictError";
    case ErrorCode::kIOError:
    case ErrorCode::kInternal:
      return "InternalFailure";
  }
  // Reached only by a value outside the listed codes. With no default case above, compilers that
  // check enum switches can point out a newly added code.
  return "InternalFailure";
}

// Stops at the first stage that fails, with the explanation for the client in `errors`; Execute
// uses the returned Error only as a sign of failure. `errors` must be empty on entry, because the
// check after the variable loop takes any entry for a bad variable.
Result<Executor::Prepared> Executor::Prepare(const json& request, std::vector<GraphQLError>& errors,
                                             bool introspection) const {
  // The order matters: `contains` comes before `[]`, since reading a missing key of a const json
  // is undefined, and the `value` calls below throw on anything but an object.
  if (!request.is_object() || !request.contains("query") || !request["query"].is_string()) {
    errors.push_back(RequestError("Request body must be a JSON object with a 'query' text",
                                  "MalformedHttpRequestException"));
    return Error::InvalidArgument("bad request");
  }
  const json variables_in = request.value("variables", json(nullptr));
  if (!variables_in.is_null() && !variables_in.is_object()) {
    errors.push_back(
        RequestError("'variables' must be an object", "MalformedHttpRequestException"));
    return Error::InvalidArgument("bad request");
  }
  Prepared prepared;
  Location at;
  auto document =
      ParseDocument(request["query"].get_ref<const std::string&>(), options_.limits, &at);
  if (!document) {
    errors.push_back(RequestError(document.error().message, "MalformedHttpRequestException", {at}));
    return document.error();
  }
  prepared.document = std::move(document).value();
  ValidationOptions validation;
  validation.introspection = introspection;
  // Without fragments each field takes at least one token, so the token limit is cap enough. With
  // them a short text can expand far past its token count, so max_expanded_fields applies. The
  // same limits are used again for the expansion below.
  validation.limits =
      ExpansionLimits{prepared.document.fragments.empty() ? options_.limits.max_tokens
                                                          : options_.max_expanded_fields,
                      options_.limits.max_depth};
  auto invalid = ValidateDocument(schema_, prepared.document, validation);
  if (!invalid.empty()) {
    errors = std::move(invalid);
    return Error::InvalidArgument("invalid");
  }
  const auto& operations = prepared.document.operations;
  // A name that is not a string, null included, counts as absent. operation_index then keeps its
  // default 0, which is unambiguous only for a single operation, hence the check on the count.
  const json name = request.value("operationName", json(nullptr));
  if (name.is_string()) {
    bool found = false;
    for (std::size_t i = 0; i < operations.size() && !found; ++i) {
      if (operations[i].name == name.get<std::string>()) {
        prepared.operation_index = i;
        found = true;
      }
    }
    if (!found) {
      errors.push_back(RequestError("Unknown operation named '" + name.get<std::string>() + "'.",
                                    "ValidationError"));
      return Error::InvalidArgument("bad request");
    }
  } else if (operations.size() > 1) {
    errors.push_back(RequestError(
        "Must provide operation name if query contains multiple operations.", "ValidationError"));
    return Error::InvalidArgument("bad request");
  }
  const Operation& operation = operations[prepared.operation_index];
  prepared.variables = json::object();
  for (const auto& definition : operation.variables) {
    // An explicit null counts as given, so it takes precedence over the default and goes to
    // CoerceInput as null.
    const bool given = variables_in.is_object() && variables_in.contains(definition.name);
    json raw;
    if (given) {
      raw = variables_in[definition.name];
    } else if (definition.default_value) {
      raw = LiteralToJson(*definition.default_value, json::object());
    } else if (definition.type.non_null) {
      errors.push_back(RequestError("Variable '" + definition.name +
                                        "' has coerced Null value for NonNull type '" +
                                        definition.type.ToString() + "'",
                                    "ValidationError", {definition.location}));
      // Going on to the next variable lets one answer report every bad one; the check after the
      // loop turns them into a failure.
      continue;
    } else {
      // The variable stays out of the result entirely, so a missing key differs from a null. For
      // `$a: Int, $b: Int = 5` and a body without variables, only `b` is set, to 5.
      continue;
    }
    auto coerced = CoerceInput(schema_, raw, definition.type);
    if (!coerced) {
      errors.push_back(RequestError(
          "Variable '" + definition.name + "' has an invalid value: " + coerced.error().message,
          "ValidationError", {definition.location}));
      continue;
    }
    prepared.variables[definition.name] = std::move(coerced).value();
  }
  if (!errors.empty()) return Error::InvalidArgument("invalid variables");
  // Has to follow coercion, because `@skip` and `@include` are decided from the coerced variables.
  // The root field cap and the cost below therefore count only what those directives leave in.
  auto expanded = ExpandForExecution(prepared.document, operation.selections, prepared.variables,
                                     validation.limits);
  if (!expanded) {
    errors.push_back(
        RequestError(expanded.error().message, "QueryTooExpensive", {operation.location}));
    return expanded.error();
  }
  prepared.selections = std::move(expanded).value();
  if (prepared.selections.size() > options_.max_root_fields) {
    errors.push_back(RequestError("Too many root fields in one request", "ValidationError"));
    return Error::InvalidArgument("bad request");
  }
  if (const TypeDefinition* root = schema_.RootType(operation.kind)) {
    CostLimits limits = options_.cost;
    // The estimate works with the same cap on related lists that completion is given at run time.
    limits.max_related_lists = options_.max_relation_calls;
    const std::uint64_t cost =
        EstimateCost(schema_, *root, prepared.selections, prepared.variables, limits);
    // A cost equal to max_cost still passes. UINT64_MAX is worded as "too many" instead of being
    // printed as a number.
    if (cost > options_.max_cost) {
      errors.push_back(
          RequestError("Query is too expensive: its answer could hold " +
                           (cost == UINT64_MAX ? std::string("too many") : std::to_string(cost)) +
                           " values, more than the " + std::to_string(options_.max_cost) +
                           " allowed. Select fewer fields or ask for smaller pages.",
                       "QueryTooExpensive", {operation.location}));
      return Error::InvalidArgument("too expensive");
    }
  }
  return prepared;
}

json Executor::Execute(const json& request, FieldResolver& resolver) const {
  std::vector<GraphQLError> errors;
  auto prepared = Prepare(request, errors, resolver.MayIntrospect());
  if (!prepared) return Envelope(nullptr, errors);
  const Operation& operation = prepared->document.operations[prepared->operation_index];
  // Refused here and not in Prepare, so Prepare can still parse and expand a subscription for
  // other callers.
  if (operation.kind == OperationKind::kSubscription) {
    errors.push_back(RequestError("Subscriptions are served over the realtime connection",
                                  "UnsupportedOperation", {operation.location}));
    return Envelope(nullptr, errors);
  }
  const TypeDefinition* root = schema_.RootType(operation.kind);
  json data = json::object();
  // Declared outside the loop and passed on by reference, so all root fields draw on one
  // allowance: if the first uses 150 of 200 relation calls, the second has 50 left.
  std::size_t relation_calls = 0;
  for (const auto& field : prepared->selections) {
    const std::string key = field.ResponseKey();
    if (field.name == "__typename") {
      data[key] = root->name;
      continue;
    }
    if (field.name == "__schema" || field.name == "__type") {
      auto described = IntrospectionField(schema_, field, prepared->variables,
                                          options_.max_introspection_values);
      // A failure here nulls only this field, and the loop goes on with the next.
      if (!described) {
        errors.push_back(
            RequestError(described.error().message, "QueryTooExpensive", {field.location}));
        errors.back().path = json::array({key});
        data[key] = nullptr;
        continue;
      }
      data[key] = std::move(described).value();
      continue;
    }
    const FieldDefinition* definition = root->FindField(field.name);
    const RootFieldInfo* info = schema_.FindRootField(operation.kind, field.name);
    auto arguments = CoerceArguments(schema_, *definition, field, prepared->variables);
    // Bad arguments bypass the resolver and pass their error on as the value, so both kinds of
    // failure share the block below. The RootCall refers to `arguments` in this iteration, so a
    // resolver must not keep it after returning.
    Result<json> value =
        arguments ? resolver.ResolveRoot({operation.kind, *definition, *info, *arguments})
                  : Result<json>(arguments.error());
    if (!value) {
      GraphQLError error;
      error.message = value.error().message;
      // `arguments` is tested again to tell the two failures apart: a coercion error is reported
      // as ValidationError whatever its code, and only a resolver's error goes through
      // ErrorTypeFor.
      error.error_type = arguments ? ErrorTypeFor(value.error()) : "ValidationError";
      error.path = json::array({key});
      error.locations.push_back(field.location);
      errors.push_back(std::move(error));
      data[key] = nullptr;
      continue;
    }
    CompletionContext context{prepared->variables, resolver, errors, relation_calls,
                              options_.max_relation_calls};
    // The plan is applied at once and dropped, so the schema and `field.selections` outlive it as
    // it requires. Paths of errors from nested lists start at this key.
    data[key] = CompletionPlan(schema_, definition->type, field.selections)
                    .Apply(std::move(value).value(), json::array({key}), context);
  }
  return Envelope(std::move(data), errors);
}

// Apply consumes its input, so the const `value` is copied first. `errors` and `relation_calls`
// belong to the caller, who makes several calls share one allowance by passing the same counter.
json Executor::Complete(const json& value, const TypeRef& type,
                        const std::vector<Field>& selections, const json& variables,
                        FieldResolver& resolver, const json& path,
                        std::vector<GraphQLError>& errors, std::size_t& relation_calls) const {
  CompletionContext context{variables, resolver, errors, relation_calls,
                            options_.max_relation_calls};
  return CompletionPlan(schema_, type, selections).Apply(json(value), path, context);
}

}  // namespace tavrimo::graphql
