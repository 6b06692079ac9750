-- Operator messages for the technical texts of common database failures, as both engines
-- (and the host's Oracle) word them. zenta.pkg_erro.mensagem_erro returns the message of the
-- first pattern (by priority) found in the text, ignoring case; any other text comes back
-- unchanged.
CREATE TABLE zenta.erro_mensagem (
    id_erro_mensagem  NUMERIC(6)     NOT NULL PRIMARY KEY,
    padrao            VARCHAR(200)   NOT NULL,
    mensagem          VARCHAR(1000)  NOT NULL,
    prioridade        NUMERIC(4)     DEFAULT 100 NOT NULL
);

-- Unique key
INSERT INTO zenta.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
    (1, 'duplicate key value violates unique constraint',
        'Registro duplicado: já existe um registro com estes dados.', 10),
    (2, 'UNIQUE constraint failed',
        'Registro duplicado: já existe um registro com estes dados.', 10),
    (3, 'viola a restrição de unicidade',
        'Registro duplicado: já existe um registro com estes dados.', 10),
    (4, 'ORA-00001',
        'Registro duplicado: já existe um registro com estes dados.', 10);

-- Foreign key: a row still referenced, then any other reference failure
INSERT INTO zenta.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
    (10, 'is still referenced from table',
         'O registro não pode ser excluído nem alterado: há outros registros que dependem dele.',
         20),
    (11, 'ainda é referenciad',
         'O registro não pode ser excluído nem alterado: há outros registros que dependem dele.',
         20),
    (12, 'ORA-02292',
         'O registro não pode ser excluído nem alterado: há outros registros que dependem dele.',
         20),
    (13, 'violates foreign key constraint',
         'O registro faz referência a um cadastro que não existe ou que está em uso.', 30),
    (14, 'FOREIGN KEY constraint failed',
         'O registro faz referência a um cadastro que não existe ou que está em uso.', 30),
    (15, 'viola a restrição de chave estrangeira',
         'O registro faz referência a um cadastro que não existe ou que está em uso.', 30),
    (16, 'ORA-02291',
         'O registro faz referência a um cadastro que não existe ou que está em uso.', 30);

-- Not null
INSERT INTO zenta.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
    (20, 'violates not-null constraint', 'Um campo obrigatório não foi informado.', 10),
    (21, 'NOT NULL constraint failed', 'Um campo obrigatório não foi informado.', 10),
    (22, 'viola a restrição de não-nulo', 'Um campo obrigatório não foi informado.', 10),
    (23, 'ORA-01400', 'Um campo obrigatório não foi informado.', 10);

-- Value too long or too large
INSERT INTO zenta.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
    (30, 'value too long for type',
         'Um valor informado é maior do que o campo permite.', 10),
    (31, 'numeric field overflow',
         'Um valor informado é maior do que o campo permite.', 10),
    (32, 'string or blob too big',
         'Um valor informado é maior do que o campo permite.', 10),
    (33, 'valor é muito longo para tipo',
         'Um valor informado é maior do que o campo permite.', 10),
    (34, 'ORA-12899',
         'Um valor informado é maior do que o campo permite.', 10),
    (35, 'ORA-01438',
         'Um valor informado é maior do que o campo permite.', 10);

-- Check constraint
INSERT INTO zenta.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
    (40, 'violates check constraint', 'Um valor informado não é permitido para o campo.', 10),
    (41, 'CHECK constraint failed', 'Um valor informado não é permitido para o campo.', 10),
    (42, 'viola a restrição de verificação',
         'Um valor informado não é permitido para o campo.', 10),
    (43, 'ORA-02290', 'Um valor informado não é permitido para o campo.', 10);

-- Lost connection
INSERT INTO zenta.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
    (50, 'server closed the connection unexpectedly',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (51, 'terminating connection',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (52, 'no connection to the server',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (53, 'could not connect to server',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (54, 'connection to server',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 50),
    (55, 'unable to open database file',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (56, 'disk I/O error',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (57, 'ORA-03113',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (58, 'ORA-03114',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10),
    (59, 'ORA-12541',
         'A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.', 10);

-- Locked by another session
INSERT INTO zenta.erro_mensagem (id_erro_mensagem, padrao, mensagem, prioridade) VALUES
    (60, 'database is locked',
         'O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.', 10),
    (61, 'database table is locked',
         'O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.', 10),
    (62, 'could not obtain lock',
         'O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.', 10),
    (63, 'deadlock detected',
         'O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.', 10),
    (64, 'lock timeout',
         'O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.', 10),
    (65, 'ORA-00054',
         'O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.', 10),
    (66, 'ORA-00060',
         'O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.', 10);
