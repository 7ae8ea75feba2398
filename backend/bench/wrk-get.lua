-- wrk script: single-record `getRequest` calls in the data client's exact wire form, cycling
-- through the ids listed one a line in $TAVRIMO_BENCH_IDS, authorised by $TAVRIMO_BENCH_TOKEN.
-- Responses that are not 200 or carry `errors` are counted and reported at the end.

-- Every scalar field of a Request, as the data client selects them when the caller names none.
local query = "query($id: ID!) { getRequest(id: $id) { id tenantId displayId status requesterName " ..
              "requesterEmail requesterType requesterId channel sourceText arrivalAt deemedReceiptDate " ..
              "initialResponseDue substantiveResponseDue appealWindowEnds clockStateJson clockEventsJson " ..
              "clockVersion appealed assignedRao customFieldsJson legalHold closedAt campaignGroupId " ..
              "campaignRole createdAt updatedAt } }"
local bodies = {}
local next_body = 1
local failures = 0
local threads = {}

local function load_ids()
  local ids = {}
  local file = assert(io.open(os.getenv("TAVRIMO_BENCH_IDS"), "r"))
  for line in file:lines() do
    if #line > 0 then ids[#ids + 1] = line end
  end
  file:close()
  return ids
end

local function body_for(id)
  return '{"query":"' .. query .. '","variables":{"id":"' .. id .. '"}}'
end

function setup(thread)
  threads[#threads + 1] = thread
end

function init(args)
  for _, id in ipairs(load_ids()) do bodies[#bodies + 1] = body_for(id) end
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
  wrk.headers["Authorization"] = os.getenv("TAVRIMO_BENCH_TOKEN")
end

function request()
  local body = bodies[next_body]
  next_body = next_body % #bodies + 1
  return wrk.format(nil, nil, nil, body)
end

function response(status, headers, body)
  if status ~= 200 or string.find(body, '"errors"', 1, true) then failures = failures + 1 end
end

function done(summary, latency, requests)
  local failed = summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout
  for _, thread in ipairs(threads) do failed = failed + (thread:get("failures") or 0) end
  io.write(string.format("[bench] get throughput (wrk, %s connections): %.0f requests/s, " ..
                         "p50 %.2f ms, p99 %.2f ms, %d failed\n",
                         os.getenv("TAVRIMO_BENCH_CONNECTIONS") or "?", summary.requests / (summary.duration / 1e6),
                         latency:percentile(50) / 1000, latency:percentile(99) / 1000, failed))
  io.write(string.format("BENCH data.get-throughput-wrk %.0f req/s -\n", summary.requests / (summary.duration / 1e6)))
  io.write(string.format("BENCH data.get-p99-wrk %.2f ms -\n", latency:percentile(99) / 1000))
end
