// A program that does nothing: what starting any process costs, for the
// benchmark's startup figures.
int main()
{
    return 0;
}
