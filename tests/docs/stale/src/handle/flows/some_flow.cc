// Fixture: a flow runs CRunNow.
int RunIt() {
    return CRunNow().Run();
}
