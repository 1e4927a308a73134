// SPDX-License-Identifier: GPL-3.0-or-later
// Banner: a runabout with an outboard at speed on open water.
// Only rows 103..287 of the 650x392 frame are shown, so the boat is kept in
// that band and above the link text that covers its lower middle.
#version 3.7;
#include "transforms.inc"
#include "functions.inc"
global_settings { assumed_gamma 1.0 max_trace_level 8 }
#include "propeller.inc"
#include "outboard.inc"
#include "boat.inc"

#ifndef (Yaw) #declare Yaw = 212; #end
// planing attitude: bow up a few degrees, hull lifted out to the chines
#declare Boat_Move = transform { translate y*-0.16 rotate z*4.5 rotate y*Yaw translate <0.5,0,9> }

camera {
  perspective
  location <-0.6, 1.75, -3.6>
  look_at <0.0, 0.72, 9>
  right x*650/392 up y angle 42
}

sky_sphere {
  pigment { gradient y color_map {
    [0.00 rgb <0.80,0.86,0.93>] [0.08 rgb <0.48,0.64,0.86>] [0.35 rgb <0.18,0.36,0.72>] [1 rgb <0.10,0.22,0.58>] } }
  pigment { bozo turbulence 0.7 octaves 6 lambda 2.2 omega 0.55
    color_map { [0.0 rgbt 1][0.50 rgbt 1][0.62 rgbt <1,1,1,0.5>][0.75 rgbt <0.97,0.97,1,0.1>][1 rgbt <0.85,0.87,0.9,0>] }
    scale <0.35,0.08,0.35> }
}
light_source { <-3000, 2600, 1500> rgb <1.45,1.38,1.25> }
light_source { <0, 500, -800> rgb 0.25 shadowless }

// foam where the hull, the propeller and the wake arms churn the water;
// coordinates are in the boat's own frame (x aft negative, z across)
#declare Foam_Amount = function(x,y,z) {
  max(0, min(1,
    // propeller wash straight astern
    select(-x, 0, 2.4*exp(-pow(z/(0.45+0.07*abs(x)),2))*exp(x/22))
    // diverging wake arms from the chines
    + select(-x+0.5, 0, 2.0*exp(-pow((abs(z)-1.05-0.33*abs(x))/(0.18+0.05*abs(x)),2))*exp(x/30))
    // white water thrown off along the hull sides
    + select(x-0.4, 0, select(3.6-x, 0, 2.0*exp(-pow((abs(z)-1.18)/0.25,2))))
  ) * (0.55 + 0.9*f_noise3d(x*3.1, 0, z*3.1)) )
}

plane { y, 0
  texture {
    function { Foam_Amount(x,y,z) }
    texture_map {
      [0.00 pigment { rgb <0.01,0.07,0.17> } finish { ambient 0 diffuse 0.45 specular 0.8 roughness 0.002 reflection { 0.02, 0.35 fresnel } conserve_energy }
            normal { average normal_map {
              [1 waves 0.6 frequency 0.8 scale 1.4 turbulence 0.6]
              [1 bumps 0.8 scale <0.5,1,0.22> rotate y*30]
              [1 wrinkles 0.5 scale 0.08] } } ]
      [0.25 pigment { rgb <0.05,0.16,0.20> } finish { ambient 0 diffuse 0.35 specular 0.6 roughness 0.005 reflection { 0.02, 0.6 fresnel } }
            normal { bumps 0.4 scale 0.15 } ]
      [0.65 pigment { rgb <0.80,0.85,0.88> } finish { ambient 0 diffuse 0.9 } normal { granite 0.2 scale 0.4 } ]
      [1.00 pigment { rgb <0.95,0.97,0.98> } finish { ambient 0 diffuse 0.95 } normal { granite 0.2 scale 0.4 } ]
    }
    transform { Boat_Move }
  }
  interior { ior 1.33 }
}

// spray: droplet clouds and thin mist sheets kicked up aft and abeam
#declare R1 = seed(7);
#declare Spray = union {
  #for (I,0,4000)
    #local Side = (rand(R1) < 0.5 ? -1 : 1);
    #local Kind = rand(R1);
    #if (Kind < 0.55)
      // rooster tail behind the propeller
      #local D  = pow(rand(R1),0.7)*3.2;
      #local Px = -0.9 - D;
      #local Py = 0.55*sin(pi*min(1,D/3.4))*rand(R1) + 0.05;
      #local Pz = (rand(R1)-0.5)*(0.3+0.35*D);
    #else
      // sheets off the chines, widest amidships
      #local Px = 0.6 + rand(R1)*2.8;
      #local Q  = rand(R1);
      #local Py = 0.05 + 0.45*Q*(1-abs(Px-2)/2);
      #local Pz = Side*(1.2 + 0.7*Q + 0.1*rand(R1));
    #end
    sphere { <Px,Py,Pz>, 0.006 + 0.018*rand(R1) }
  #end
  texture { pigment { rgbt <1,1,1,0.45> } finish { ambient 0.15 diffuse 0.9 specular 0.5 } }
  no_shadow
}

#macro Mist(Pos, Sc, Dens)
  sphere { 0, 1
    texture { pigment { spherical color_map { [0 rgbt <1,1,1,1>][1 rgbt <0.97,0.98,1,1-Dens>] }
      warp { turbulence 0.4 } scale 1 } finish { ambient 0.25 diffuse 0.8 } }
    scale Sc translate Pos no_shadow hollow }
#end

union {
  object { Runabout }
  object { Spray }
  Mist(<-2.2,0.3,0>, <2.2,0.55,0.8>, 0.8)
  Mist(<-0.8,0.15,0>, <0.8,0.35,0.5>, 0.6)
  Mist(<1.8,0.18,1.5>, <1.6,0.3,0.45>, 0.45)
  Mist(<1.8,0.18,-1.5>, <1.6,0.3,0.45>, 0.45)
  transform { Boat_Move }
}
