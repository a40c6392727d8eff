-- wrk: each request posts a random "rating" for a random one of the seeded sessions.
local tokens = {}
for line in io.lines(os.getenv("VORNA_BENCH_TOKENS")) do tokens[#tokens + 1] = line end

request = function()
    local token = tokens[math.random(#tokens)]
    local body = string.format('{"statistics":[{"name":"rating","value":%d}]}',
                               math.random(0, 100000))
    return wrk.format("POST", "/v1/statistics",
                      {["Authorization"] = "Bearer " .. token,
                       ["Content-Type"] = "application/json"}, body)
end
