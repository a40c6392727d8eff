-- wrk: each request reads the top 50 of "rating" with a random one of the seeded sessions.
local tokens = {}
for line in io.lines(os.getenv("VORNA_BENCH_TOKENS")) do tokens[#tokens + 1] = line end

request = function()
    local token = tokens[math.random(#tokens)]
    return wrk.format("GET", "/v1/leaderboard?statistic=rating&start=0&max=50",
                      {["Authorization"] = "Bearer " .. token})
end
