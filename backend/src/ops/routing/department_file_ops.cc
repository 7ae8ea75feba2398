// What a department adds to its branch besides uploads: links to items held in an outside
// evidence system, and the review tags (PII, legal, may be exempt) on a file.

#include <algorithm>
#include <array>

#include "ops/registrations.h"
#include "ops/routing/route_ops.h"
#include "ops/routing/sibling_reads.h"
#include "ops/routing/work_order_routing.h"
#include "ops/shared/audit.h"
#include "ops/shared/op_helpers.h"
#include "ops/shared/roles.h"

namespace tavrimo::ops {
namespace {

using json = nlohmann::json;

// Creates file nodes that stand for items kept in an outside evidence system, and sets review
// flags on existing file nodes. A link becomes a node of size 0 that carries its provider, address
// and ids as JSON text; the address must get through ParseHttpsLink and then HostAllowed first.
// Both operations load their target within the caller's tenant, put tighter rules on callers who
// act only as responders, and write the audit entry after the change. The fixed provider table is
// the one thing shared between calls.
constexpr std::size_t kMaxLinkBytes = 2048;
constexpr std::size_t kMaxLabelBytes = 300;
constexpr std::size_t kMaxIdBytes = 200;

// The id is matched exactly, case included, against the trimmed provider argument. Hosts must be
// written in lower case, because HostAllowed compares them with a host that ParseHttpsLink has
// already lowered.
struct Provider {
  const char* id;
  std::vector<std::string> hosts;  // empty: any host
};

const std::vector<Provider>& Providers() {
  // Built once on first use and kept for the life of the process, so LinkExternalEvidence can hold
  // an iterator into it.
  static const std::vector<Provider> kProviders = {
      {"axon", {"evidence.com"}},
      {"motorola", {"commandcentral.com"}},
      {"getac", {"getac.com"}},
      {"other", {}},
  };
  return kProviders;
}

struct ParsedLink {
  std::string host;
  bool specific = false;  // a path or a query beyond the bare host
};

/// Only https addresses with a host and no user name or password are kept.
Result<ParsedLink> ParseHttpsLink(const std::string& link) {
  // The scheme is compared without regard to case, and a link that is nothing but the scheme fails
  // the length test.
  const std::string scheme = "https://";
  if (link.size() <= scheme.size() ||
      !std::equal(scheme.begin(), scheme.end(), link.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
      })) {
    return Error::InvalidArgument("deep link must be an https address");
  }
  // Spaces, control characters and DEL are refused anywhere in the link. Bytes above 0x7f pass
  // here, so they may occur in a path, but the host check below refuses them.
  for (char c : link) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      return Error::InvalidArgument("deep link must be an https address");
  }
  const std::string rest = link.substr(scheme.size());
  // The authority ends at the first slash, question mark or hash, so an @ later in the path is
  // accepted. After the scheme, "Host:8443/case/7/#top" gives the authority "Host:8443", the host
  // "host" and the remainder "/case/7/#top".
  const std::size_t end = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, end);
  if (authority.find('@') != std::string::npos)
    return Error::InvalidArgument("deep link must not carry a user name or password");
  std::string host = authority.substr(
      0, authority.rfind(':') == std::string::npos ? authority.size() : authority.rfind(':'));
  if (host.empty() ||
      host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") !=
          std::string::npos)
    return Error::InvalidArgument("deep link must be an https address");
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  ParsedLink parsed{host, false};
  if (end != std::string::npos) {
    std::string path = rest.substr(end);
    // The fragment is cut first, so it cannot make a link specific: "/#item" counts as the bare
    // host. If the cut leaves path empty, the search for a question mark fails and back() is not
    // reached.
    const std::size_t fragment = path.find('#');
    if (fragment != std::string::npos) path.resize(fragment);
    // A lone trailing question mark is no query: "/?" leaves bare as "/", which is stripped to
    // nothing, so specific stays false. "/?id=7" is specific through its query, "/case/7/" through
    // its path.
    const bool has_query = path.find('?') != std::string::npos && path.back() != '?';
    std::string bare = path.substr(0, path.find('?'));
    while (!bare.empty() && bare.back() == '/') bare.pop_back();
    parsed.specific = has_query || !bare.empty();
  }
  return parsed;
}

bool HostAllowed(const std::string& host, const Provider& provider) {
  if (provider.hosts.empty()) return true;
  // A host matches an entry itself or a subdomain of it. For a 12-character entry and a
  // 19-character host ending in it, the character at 19 - 12 - 1 = 6 must be a dot; without that
  // test, a different domain that merely ends in the same letters would match.
  return std::any_of(provider.hosts.begin(), provider.hosts.end(), [&](const std::string& h) {
    return host == h ||
           (host.size() > h.size() + 1 && host.compare(host.size() - h.size(), h.size(), h) == 0 &&
            host[host.size() - h.size() - 1] == '.');
  });
}

// Trims before measuring, and the limit counts bytes, not characters. Empty text is returned as a
// success; callers that need a value check for it themselves.
Result<std::string> ShortText(const json& args, const char* field, std::size_t limit) {
  std::string text = Trimmed(TextArg(args, field));
  if (text.size() > limit) return Error::InvalidArgument(std::string(field) + " is too long");
  return text;
}

/// The work order a responder's link belongs to: their department's order on the request that
/// is in progress. Officers and reviewers link at the request level.
Result<json> ResponderWorkOrder(OpEnv& env, const std::string& request_id) {
  // Null means the link hangs on the request and not on a work order. For a responder, the first
  // order that is in progress and within their departments is taken.
  if (!ActsOnlyAsResponder(env.caller)) return json(nullptr);
  auto orders = WorkOrdersOf(env, request_id);
  if (!orders) return orders.error();
  for (const auto& order : *orders) {
    if (TextArg(order, "status") == "in_progress" &&
        InDeptScope(env.caller, TextArg(order, "deptId")))
      return order["id"];
  }
  return Error::InvalidArgument(
      "links can be added only while your department's work order is in progress");
}

Result<json> LinkExternalEvidence(OpEnv& env, const json& args) {
  auto request = LoadInTenant(env, "Request", TextArg(args, "requestId"));
  if (!request) return request.error();
  const std::string request_id = (*request)["id"];
  const std::string provider_id = Trimmed(TextArg(args, "provider"));
  const auto& providers = Providers();
  auto provider = std::find_if(providers.begin(), providers.end(),
                               [&](const Provider& p) { return provider_id == p.id; });
  if (provider == providers.end())
    return Error::InvalidArgument("unknown provider: " + CutUtf8(provider_id, 64));
  auto link = ShortText(args, "deepLink", kMaxLinkBytes);
  if (!link) return link.error();
  if (link->empty()) return Error::InvalidArgument("a deep link is required");
  auto parsed = ParseHttpsLink(*link);
  if (!parsed) return parsed.error();
  if (!HostAllowed(parsed->host, *provider))
    return Error::InvalidArgument("link host \"" + parsed->host + "\" is not a " + provider_id +
                                  " host");
  auto label = ShortText(args, "label", kMaxLabelBytes);
  auto case_id = ShortText(args, "caseId", kMaxIdBytes);
  auto evidence_id = ShortText(args, "evidenceId", kMaxIdBytes);
  // The three results are checked together, before any of them is dereferenced below.
  for (auto* r : {&label, &case_id, &evidence_id})
    if (!*r) return r->error();
  if (label->empty()) return Error::InvalidArgument("a label is required");
  if (case_id->empty() && evidence_id->empty() && !parsed->specific) {
    return Error::InvalidArgument(
        "a reference needs a case id, an evidence id, or a link that points at a specific item");
  }
  auto work_order = ResponderWorkOrder(env, request_id);
  if (!work_order) return work_order.error();
  // Holds the optional ids only when given. The same object is stored as text on the node and as
  // the audit payload, so the two agree.
  json reference = {{"provider", provider_id}, {"deepLink", *link}};
  if (!case_id->empty()) reference["caseId"] = *case_id;
  if (!evidence_id->empty()) reference["evidenceId"] = *evidence_id;
  // No bytes are held for a link, hence size 0 and a skipped scan. The starting state is one in
  // which SetFileNodeFlags still lets a responder tag the node.
  auto created = env.models.Create(env.Model("FileNode"), env.caller.tenant_id,
                                   {{"requestId", request_id},
                                    {"workOrderId", *work_order},
                                    {"name", *label},
                                    {"size", 0},
                                    {"contentType", "text/uri-list"},
                                    {"channel", "external"},
                                    {"state", "internal_pending_review"},
                                    {"scanState", "skipped"},
                                    {"externalRefJson", reference.dump()},
                                    {"uploadedBy", env.caller.user_id}});
  if (!created) return created.error();
  AuditEntry entry{"file.external_linked",
                   request_id,
                   work_order->is_string() ? work_order->get<std::string>() : "",
                   (*created)["id"],
                   "",
                   reference};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

Result<json> SetFileNodeFlags(OpEnv& env, const json& args) {
  const std::string id = TextArg(args, "fileId");
  auto node = LoadInTenant(env, "FileNode", id);
  if (!node) return node.error();
  json changes = json::object();
  // An absent or null flag is left as it is, while false is a real change that clears it. Flags
  // sent with other types fail the whole call before anything is written.
  for (const char* flag : {"piiReview", "legalReview", "containsExempt"}) {
    auto it = args.find(flag);
    if (it == args.end() || it->is_null()) continue;
    if (!it->is_boolean())
      return Error::InvalidArgument(std::string(flag) + " must be true or false");
    changes[flag] = *it;
  }
  if (changes.empty()) return Error::InvalidArgument("no flag to set");
  const std::string state = TextArg(*node, "state");
  if (state == "discarded") return Error::InvalidArgument("a discarded file cannot be tagged");
  if (ActsOnlyAsResponder(env.caller)) {
    // A department tags its own files while they wait for review; after that it is the
    // reviewers' call.
    if (!state.empty() && state != "internal_pending_review")
      return Error::InvalidArgument("this file has already been reviewed");
    // The result has two layers: the first test catches a failed lookup, the second reads the yes
    // or no answer. A file without a work order is refused to a responder even when the answer is
    // yes.
    auto allowed = FileInCallerScope(env, *node);
    if (!allowed) return allowed.error();
    if (!*allowed || TextArg(*node, "workOrderId").empty())
      return Error::Unauthorized(
          "Not Authorized to access setFileNodeFlags on type Mutation: the file belongs to a "
          "department outside your scope");
  }
  // The id is needed to address the update and is taken out again afterwards, so the audit payload
  // lists just the flags that were sent.
  changes["id"] = id;
  auto updated = env.models.Update(env.Model("FileNode"), env.caller.tenant_id, changes);
  if (!updated) return updated.error();
  changes.erase("id");
  AuditEntry entry{
      "file.flagged", TextArg(*node, "requestId"), TextArg(*node, "workOrderId"), id, "", changes,
      false};
  if (auto s = WriteAudit(env.models, env.caller, entry, env.desk_events); !s) return s.error();
  return json(true);
}

}  // namespace

void RegisterDepartmentFileOps(OpRegistry& registry) {
  registry.Add("linkExternalEvidence", LinkExternalEvidence);
  registry.Add("setFileNodeFlags", SetFileNodeFlags);
}

}  // namespace tavrimo::ops
