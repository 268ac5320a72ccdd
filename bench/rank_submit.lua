-- wrk script: score submissions, each from a new player, so every accepted one can be looked
-- up afterwards. Run with one connection per thread (-c equal to -t): the n-th answer of a
-- thread then belongs to its n-th request. The accepted players go to $ACKED_FILE.
local threads = {}

-- Scores differ between the threads too: players submitting at once rarely tie.
function score(n, thread)
  return 1000 + (n * 7919 + thread * 104729) % 1000000
end

function setup(thread)
  thread:set("tid", #threads + 1)
  table.insert(threads, thread)
end

function init(args)
  prefix = (args[1] or "bench") .. "_" .. tid .. "_"
  -- wrk asks the first thread for one request it never sends (to count pipelined requests);
  -- that one must not take a player's number.
  trial = tid == 1
  sent = 0
  answered = 0
  acked = {}
end

function request()
  if trial then
    trial = false
    return wrk.format("POST", nil, nil, "null")
  end
  sent = sent + 1
  local body = "recieve=" .. prefix .. sent .. "-Bench-" .. score(sent, tid) .. "-"
  return wrk.format("POST", nil, nil, body)
end

function response(status, headers, body)
  answered = answered + 1
  if status == 200 and string.find(body, "&&&&&", 1, true) then
    acked[#acked + 1] = answered
  end
end

function done(summary, latency, requests)
  local out = io.open(os.getenv("ACKED_FILE"), "w")
  for _, t in ipairs(threads) do
    local p = t:get("prefix")
    local id = t:get("tid")
    for _, n in ipairs(t:get("acked")) do
      out:write(p .. n .. " " .. score(n, id) .. "\n")
    end
  end
  out:close()
  local e = summary.errors
  io.write(string.format(
    "RESULT requests=%d duration_us=%d socket_errors=%d status_errors=%d p50_us=%d p90_us=%d p99_us=%d p999_us=%d\n",
    summary.requests, summary.duration, e.connect + e.read + e.write + e.timeout, e.status,
    latency:percentile(50), latency:percentile(90), latency:percentile(99),
    latency:percentile(99.9)))
end
