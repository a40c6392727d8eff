# The garage's car picker pages by a flick as by its arrows: left shows the next car, right
# the one before, one car a flick.
pref-int Complete_Tutorial 1
pref-int CurrentRaceLevel 6
load Garage
wait 1
expect text Canvas/CarName == "Lada 2106"
swipe Canvas/Stage left
wait 0.5
expect text Canvas/CarName == "Volkswagen Golf GTI (Mk2)"
swipe Canvas/Stage right
wait 0.5
expect text Canvas/CarName == "Lada 2106"
