// A library named like vq17 that lacks entry 1: the loader must refuse to
// start Quendl against it.
extern "C" __attribute__((visibility("default"))) int vq17_2(int mode)
{
    return mode;
}
