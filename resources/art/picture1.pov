// SPDX-License-Identifier: GPL-3.0-or-later
// Side view of a stainless three-blade propeller on white, for the rake
// and ventilation-hole illustration. Labels are added afterwards.
#version 3.7;
#include "transforms.inc"
global_settings { assumed_gamma 1.0 max_trace_level 10 }
#include "studio.inc"
#declare Prop_VentAngle = 45;
#include "propeller.inc"

camera {
  perspective
  location <9.5, 1.2, -1.2>
  look_at <0, 0.0, 0.08>
  right x*250/350 up y angle 10.5
}

background { rgb 1 }
// seen only in reflections: a grey floor-to-white horizon
sphere { 0, 40 hollow no_shadow no_image
  pigment { gradient y color_map {
    [0.0 rgb 0.30] [0.47 rgb 0.50] [0.5 rgb 0.92] [0.6 rgb 1.0] [1 rgb 1.0] } scale 80 translate -40*y }
  finish { ambient 1 diffuse 0 } }

// dark flags so the steel has contrast in its reflections
box { <-6,-8,-8>, <-5.9,8,8> pigment { rgb 0.05 } finish { ambient 1 diffuse 0 } no_image no_shadow }
box { <-8,-8,6>, <8,8,6.1> pigment { gradient y color_map { [0 rgb 0.05][0.5 rgb 0.6][1 rgb 0.1] } scale 16 translate -8*y } finish { ambient 1 diffuse 0 } no_image no_shadow }
box { <-8,-3.2,-6>, <8,-3.1,6> pigment { rgb 0.25 } finish { ambient 1 diffuse 0 } no_image no_shadow }
Softbox(<4,5,-4>, <2.5,1.2,0>, 2.2)
Softbox(<6,-1,4>, <0.8,3,0>, 1.4)
Softbox(<-3,2,-6>, <1.5,3,0>, 1.2)

light_source { <8,10,-6> rgb 0.9 area_light x*3, y*3, 4, 4 adaptive 1 jitter orient circular }
light_source { <6,-3,5> rgb 0.45 shadowless }
light_source { <-5,4,-3> rgb 0.35 shadowless }

object { Propeller
  texture { Steel }
  rotate z*70
}
