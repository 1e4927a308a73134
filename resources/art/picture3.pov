// Close-up of the cupped trailing edge seen from the pressure face, on the
// inner part of the blade, so the lip shows as a rolled rim. Arrows and the word CUP are added afterwards.
#version 3.7;
#include "transforms.inc"
global_settings { assumed_gamma 1.0 max_trace_level 10 }
#declare Prop_Cup = 0.12;
#include "studio.inc"
#include "propeller.inc"

// aim at the trailing edge a little over half way out
#ifndef (CC) #declare CC = 0.6; #end
#ifndef (CN) #declare CN = 0.6; #end
#ifndef (CO) #declare CO = -0.3; #end
#ifndef (CA) #declare CA = 30; #end
#declare Target = Prop_Pt(0.62, 0.97, 0);
#declare Out    = vnormalize(<Target.x, Target.y, 0>);
#declare Tang   = vnormalize(vcross(z, Out));
// local chord direction and pressure-face normal at the trailing edge
#declare Chord  = vnormalize(0.78*Tang + Prop_K*z);
#declare Face   = vnormalize(vcross(Out, Chord));

camera {
  perspective
  location Target + CC*Chord + CN*Face + CO*Out
  look_at Target - 0.08*Chord
  sky Out
  right x up y angle CA
}

background { rgb 0.004 }
StudioEnv(1.0)
Softbox(<4,6,3>, <3,0.6,0>, 2.5)
Softbox(<-5,2,4>, <0.5,3,0>, 1.6)
Softbox(<2,-4,6>, <2,1,0>, 0.9)

light_source { <6,8,4> rgb 1.0 area_light x*2, y*2, 4, 4 adaptive 1 jitter orient circular }
light_source { <-6,3,6> rgb 0.4 shadowless }

object { Propeller texture { Steel } }
